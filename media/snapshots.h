// Snapshot loaders and savers: SNA, Z80, SLT, SP, SIT, ACH, PRG and screen files.
#pragma once
