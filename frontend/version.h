// The program's version, one text for the caption, the application name,
// the text menus and the About window. The number is the project's version
// in CMakeLists.txt.
#pragma once

#ifndef KV_VERSION
#error "KV_VERSION comes from the build"
#endif

constexpr char ProgramVersion[] = KV_VERSION;          // "1.23"
constexpr char ProgramTitle[] = "Kestrivane v" KV_VERSION; // caption, application name, About window
