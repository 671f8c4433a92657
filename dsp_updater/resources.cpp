// The program's resources: its string table and its version block, in the built executable's
// section .orvo.resources, where a reader of the file finds them without running the program
// (platform/cvi/README.md tells the form).
// clang's AddressSanitizer would put a red zone after the constant, inside the section; the
// section holds the entries alone.
#if defined(__clang__)
#define ORVO_NOT_PADDED clang::no_sanitize("address")
#else
#define ORVO_NOT_PADDED
#endif
[[gnu::section(".orvo.resources"), gnu::used, gnu::retain,
  ORVO_NOT_PADDED]] constexpr char kResources[] =
    "String.65535=Orvo DSP FW Download\0"
    "Version.FileDescription=Orvo DSP FW Download\0"
    "Version.InternalName=Orvo DSP FW Download\0"
    "Version.ProductName=Orvo DSP FW Download\0"
    "Version.OriginalFilename=Orvo DSP FW Download.exe\0"
    "Version.FileVersion=1.0\0"
    "Version.ProductVersion=1.0";
