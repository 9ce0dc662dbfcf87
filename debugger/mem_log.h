// The memory access log: which instructions read and wrote which addresses.
#pragma once

// Starts the memory access log (reports "_Memlog_.txt", "_Memlog_layout_.txt").
void MemLogStart();
