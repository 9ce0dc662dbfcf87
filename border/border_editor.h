// The border-effect editor with its zoom window, .brd files and source export.
#pragma once
