#pragma once

#include <string>
#include <vector>

namespace voxira {

// File names with "/" as the only separator. A path is absolute when it begins
// with "/" or contains ":/" (the drive-letter form of files written on other
// systems); directory texts built here end in "/".

// Whether an input file stream opens on the path (the file exists and can be read).
bool fileExists(const std::string& path);

// Whether the path names something other than a regular file or a directory (a named pipe, a
// device, a socket), following symbolic links. Readers refuse such a file before opening it,
// since opening a pipe waits for a writer and a device never ends.
bool isSpecialFile(const std::string& path);

// The text after the last "/" (the whole path without one).
std::string getFileName(const std::string& path);
// The file name without its last "." and what follows.
std::string getBaseName(const std::string& path);
// The text after the last "." of the file name; empty without one.
std::string getExtension(const std::string& path);
// The path up to and including its last "/"; empty without one.
std::string getDirectory(const std::string& path);

bool isAbsolutePath(const std::string& path);
bool isRelativePath(const std::string& path);

// The components, each followed by "/".
std::string joinPath(const std::vector<std::string>& components);
// The non-empty components between the "/" runs, normalised.
std::vector<std::string> splitPath(const std::string& path);
// Drops "." components and each component followed by ".." (leading ".." stay).
void normalizePathComponents(std::vector<std::string>& components);
// The normalised directory text; the leading "/" of a rooted path is kept.
std::string normalizePath(const std::string& path);

// The directory `target` written relative to the directory `base`. A relative
// target comes back unchanged; an absolute one that cannot be reached from the
// base (the base is relative, or only one of them starts with "/") comes back
// normalised.
std::string getRelativePath(const std::string& base, const std::string& target);

// The name made fit to be one component of a file name: every "/" and a leading "." become
// "_", so the name cannot leave the directory it is written into.
std::string safeFileComponent(const std::string& name);

// Appends "/" to a non-empty path that does not end in one.
void addTrailingSlash(std::string& path);

// Creates the directory, and any missing parents, through the file system.
// `options` has no effect; failures are not reported.
void makeDirectory(const std::string& path, const std::string& options = "");

} // namespace voxira
