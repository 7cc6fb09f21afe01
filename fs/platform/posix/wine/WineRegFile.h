// A Wine prefix's machine registry file (system.reg): its reader and the one
// kind of change the kit makes to it, a string value set. WineRegFile.cpp
// states the rules. The file is held in the model of the kit's own registry
// file (registry/RegFile.h), so lookups work the same way on both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "registry/RegFile.h"

namespace winereg {

// The first line of every such file.
constexpr std::string_view HEADER = "WINE REGISTRY Version 2";

enum class Arch { Win32, Win64 };

// True when the text's first line is Wine's header.
bool LooksLikeWineRegistry(std::string_view text);

// Parses the text into file (key paths without the hive, escapes undone,
// UTF-8); false when it is not a registry file Wine wrote.
bool Parse(std::string_view text, regfile::File& file, Arch& arch);

// The path a program of 32 bits sees as path ("Software\..."): in a win64
// prefix the keys below Software lie under Software\Wow6432Node.
std::string View32(Arch arch, std::string_view path);

// Creates or replaces the string value name of key path (both UTF-8, no line
// breaks) the way Wine writes it; a missing key gets its own listing, stamped
// with unixTime. Every other line stays as it was.
void SetString(regfile::File& file, std::string_view path, std::string_view name,
               std::string_view text, std::int64_t unixTime);

// Reads the file at path: Missing when there is none, Broken when it cannot
// be read or is damaged.
regfile::Loaded Load(const std::string& path, regfile::File& file, Arch& arch);

// Replaces the file at path with the file's text in one step, permissions
// kept. Never through a link: false, and nothing written, when path is a
// symbolic link, a file with other names (hard links) or no plain file.
bool Save(const std::string& path, const regfile::File& file);

// A text in Wine's escaped form, without quotes; delim is escaped too.
std::string Escape(std::string_view utf8, char delim);

}  // namespace winereg
