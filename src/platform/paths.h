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

// fopen through resolve_path, for regular files only. A directory, a device or a pipe where a
// file is expected is refused exactly like a missing file (null, errno set): on Linux fopen would
// open a directory and every read would come back empty, so a settings file that is a directory
// would quietly read as an empty one. A file opened for writing that does not exist yet is
// created as usual.
FILE* open_file(const char* path, const char* mode);

// The same as an SDL stream (for SDL_LoadBMP_RW, SDL_SaveBMP_RW, SDL_LoadWAV_RW); closing the
// stream closes the file.
SDL_RWops* open_rw(const char* path, const char* mode);
