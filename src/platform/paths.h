// The one place where the game's file names meet the file system.
//
// The data tree is named both "data/" and "Data/", and files made on a case-insensitive system
// keep whatever case their author typed. Every file the game opens goes through here: a path is
// resolved component by component, taking the exact name when it exists and otherwise an entry
// of the same directory that differs only in letter case.
#pragma once

#include <SDL.h>
#include <cstdio>
#include <string>

// Returns the path of an existing file or directory that matches `path` ignoring letter case,
// preferring exact matches. Components that match nothing are kept as written, so a file that is
// about to be created keeps the name it was given (inside a directory found case-insensitively).
std::string resolve_path(const char* path);

// fopen and SDL_RWFromFile through resolve_path.
FILE* open_file(const char* path, const char* mode);
SDL_RWops* open_rw(const char* path, const char* mode);
