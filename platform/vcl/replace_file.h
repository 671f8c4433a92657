// Replaces a file's whole content so that a crash leaves either the old or the new file.
#pragma once

#include <string>

namespace vcl {

// Writes `contents` to a new file beside `fileName`, syncs it to disk and renames it over
// `fileName` (which may not exist yet). Where `fileName` is a link, the file it names (through
// any further links) is replaced, or created when it does not exist, and the link stays. A file
// that exists keeps its permissions. False when any step failed or the links make a loop;
// `fileName` is then untouched and no temporary file is left.
bool ReplaceFileContents(const std::string& fileName, const std::string& contents);

}  // namespace vcl
