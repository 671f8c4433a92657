// Where the image paths are kept: "SavePath/Save.ini" in the program's folder.
#pragma once

#include <string>

// The program's folder with its closing separator: that of the program file, unless a test has
// named another one.
std::string ProgramFolder();
// For tests: the folder that counts as the program's; empty restores the program file's folder.
void SetProgramFolder(std::string folder);

// ProgramFolder() + "SavePath".
std::string SavePathFolder();
// ProgramFolder() + "SavePath/Save.ini".
std::string SaveIniFileName();
