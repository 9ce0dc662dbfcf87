// Dispatch tables of the main Z80: six tables of 256 parameterless handlers.
#pragma once
