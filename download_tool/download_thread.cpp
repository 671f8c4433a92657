/*
 * Runs one download from start to end on a worker thread. It first checks that some image is
 * ticked, then opens, sizes and reads every ticked image into memory before anything is sent. Next
 * it starts the camera link and loads the DSP and camera-module images, and lastly the
 * control-board image through its own loader. Each step returns an end code that the next checks:
 * -1 ends the run with "Download Error !!", and -3 ends it with only the box the failing step
 * showed. DownloadThread turns the final code into that box or into 100 percent progress, then
 * clears the flags the click waits on.
 */
#include "download_tool/download_thread.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "camera_link/dsp_image.h"
#include "download_tool/baud_request.h"
#include "download_tool/dsp_download.h"
#include "download_tool/error_box.h"
#include "download_tool/image_file.h"
#include "download_tool/loader_download.h"
#include "download_tool/loader_entry.h"
#include "download_tool/visca_channel.h"

namespace {

// Every image is sent at this rate; the link start switches to it after the start command.
constexpr int kLinkBaudRate = 115200;
// LoadBoard calls LoaderDownload again while it replies kLoaderInvalidAddress, at most
// kLoaderDownloadCalls times in all.
constexpr int kLoaderDownloadCalls = 3;
constexpr int kLoaderInvalidAddress = -2;

enum TImageKind { ikDsp, ikCameraModule, ikControlBoard, ikCount };

// Holds one image's tick, its path as a reference into the TRunState, the messages for its two
// failures, and the file that holds it once read.
struct TImageSlot {
  int selected;
  const std::string& path;
  const char* openError;
  const char* sizeError;
  TImageFile file;
};

// What a phase left: -1 ends the run with "Download Error !!", -3 ends it silently.
bool EndsRun(int code) {
  return code == -1 || code == -3;
}

// Loads a board image, starting over while the loader reports an invalid address after a data
// packet. A load that still fails that way is a failed write, never a finished one.
int LoadBoard(TRunState& run, int phase, TImageFile& image) {
  // Starting at the invalid-address code makes the loop run at least once. Replies -2, -2, 0 take
  // three calls and return 0, while three replies of -2 end with "Write Data Error !!".
  int code = kLoaderInvalidAddress;
  for (int call = 0; call < kLoaderDownloadCalls && code == kLoaderInvalidAddress; ++call) {
    code = LoaderDownload(run, phase, image.Bytes(), image.Length());
  }
  // The image is freed whether the load worked or not.
  image.Release();
  if (code == kLoaderInvalidAddress) {
    ShowErrorBox("Write Data Error !!");
    return -1;
  }
  return code;
}

// Opens, sizes and reads the selected images in the order DSP, camera module, control board.
// 0 when all are in memory, else -1 after the failing image's message.
int ReadImages(TRunState& run, std::array<TImageSlot, ikCount>& images) {
  // Every selected file is opened before any is sized, so a missing camera-module file is reported
  // before an empty DSP file.
  for (TImageSlot& image : images) {
    if (image.selected && !image.file.Open(image.path)) {
      ShowErrorBox(image.openError);
      return -1;
    }
  }
  std::array<long, ikCount> sizes{};
  for (int kind = 0; kind < ikCount; ++kind) {
    if (!images[kind].selected) continue;
    sizes[kind] = images[kind].file.Size();
    if (sizes[kind] <= 0) {
      ShowErrorBox(images[kind].sizeError);
      return -1;
    }
  }
  long total = 0;
  // The DSP image counts by its payload size, not its file size. The sum is clipped to INT32_MAX
  // so that it fits the int field.
  if (images[ikDsp].selected) total += static_cast<long>(kDspPayloadSize);
  if (images[ikCameraModule].selected) total += sizes[ikCameraModule];
  if (images[ikControlBoard].selected) total += sizes[ikControlBoard];
  run.TotalBytes = static_cast<int>(std::min<long>(total, INT32_MAX));
  for (int kind = 0; kind < ikCount; ++kind) {
    if (!images[kind].selected) continue;
    switch (images[kind].file.ReadWhole(sizes[kind])) {
      case TImageFile::rrRead:
        break;
      case TImageFile::rrShort:
        // The file ended before its size: nothing of it is sent.
        ShowErrorBox(images[kind].openError);
        return -1;
      // This case shows no box of its own; the run still ends with "Download Error !!" from
      // DownloadThread.
      case TImageFile::rrNoMemory:
        return -1;
    }
  }
  return 0;
}

int LinkStartAndLoad(TRunState& run, std::array<TImageSlot, ikCount>& images) {
  // The result of this first request is not checked, and the start command goes out either way.
  // Only a refused change to kLinkBaudRate ends the run.
  RequestBaudRate(run.ComBaudRate, run.BaudRequest);
  SendViscaCommand(run, MakeViscaCommand(kCameraAddress, kViscaStartCommandBody), vwAckCompletion);
  if (RequestBaudRate(kLinkBaudRate, run.BaudRequest) == -1) return -1;

  int code = 0;
  if (run.DSP_Select) {
    TImageFile& dsp = images[ikDsp].file;
    code = DSP_FW_Update(run, dsp.Bytes(), dsp.Length());
    dsp.Release();
    if (EndsRun(code)) return code;
    // The address set follows only the last of the DSP and camera-module phases, so with both
    // ticked it is sent once, after the camera module.
    if (!run.CM_Select) ViscaAddressSet(run);
  }
  if (run.CM_Select) {
    // The camera-module loader is entered only when the ping returns -1.
    if (LoaderPing(run) == -1) EnterCMLoader(run);
    code = LoadBoard(run, 1, images[ikCameraModule].file);
    if (EndsRun(code)) return code;
    ViscaAddressSet(run);
  }
  return code;
}

int RunSequence(TRunState& run) {
  if (!run.DSP_Select && !run.CM_Select && !run.Motor_Select) {
    ShowErrorBox("No File Selected !!");
    return -1;
  }
  std::array<TImageSlot, ikCount> images{
      TImageSlot{
          run.DSP_Select, run.DSP_Path, "Open DSP FW File  Error !!", "DSP File Size Error !!", {}},
      TImageSlot{run.CM_Select,
                 run.CM_Path,
                 "Open Camera FW File  Error !!",
                 "Camera File Size Error !!",
                 {}},
      TImageSlot{run.Motor_Select,
                 run.Motor_Path,
                 "Open Control FW File  Error !!",
                 "Control Baord File Size Error !!",
                 {}}};
  int code = ReadImages(run, images);
  if (code != 0) return code;

  // The link start runs only for the DSP or camera-module image; the control board's loader is
  // entered on its own.
  if (run.DSP_Select || run.CM_Select) {
    code = LinkStartAndLoad(run, images);
    if (EndsRun(code)) return code;
  }
  if (run.Motor_Select) {
    code = EnterMotorLoader(run);
    // Only -1 from the loader entry stops the run here.
    if (code == -1) return code;
    code = LoadBoard(run, 2, images[ikControlBoard].file);
  }
  return code;
}

}  // namespace

int DownloadThread(TRunState& run) {
  const int code = RunSequence(run);
  if (code == -1) {
    ShowErrorBox("Download Error !!");
  } else if (code != -3) {
    // A run ending in -3 leaves the progress where its failing step left it.
    run.ProgressPercent = 100;
  }
  run.Downloading = false;
  // This flag is cleared as the very last step, because the click's WaitForWorkers polls it before
  // closing the port.
  run.DownloadThreadRunning = false;
  return 0;
}

// The thread's exit code is DownloadThread's result, always 0.
win32::DWORD DownloadThreadEntry(void* runState) {
  return static_cast<win32::DWORD>(DownloadThread(*static_cast<TRunState*>(runState)));
}
