/*
 * Writes one image into a board through its serial boot loader, one packet exchange at a time,
 * under the retry rule of RetryLoaderExchange. LoaderDownload keeps a fixed order: a pause, then
 * PING until acknowledged, then DOWNLOAD with the address and length and a pause before its ACK
 * wait. A GET_STATUS series follows for the erase, then a SEND_DATA and a GET_STATUS series for
 * each slice of up to 76 bytes, and last a single RESET. The helpers differ only in packet, wait,
 * poll count and number of tries.
 */
#include "download_tool/loader_download.h"

#include <algorithm>

#include "download_tool/error_box.h"
#include "download_tool/loader_exchange.h"
#include "download_tool/loader_waits.h"
#include "download_tool/show_progress.h"

namespace {

constexpr win32::DWORD kSettlePauseMs = 2000;
constexpr win32::DWORD kErasePauseMs = 2000;
constexpr int kConnectTries = 6;
constexpr int kConnectPolls = 600;
constexpr int kEraseTries = 15;
constexpr int kStatusQueries = 15;
constexpr int kDataTries = 15;
constexpr int kLongPolls = 1200;
constexpr int kResetPolls = 6000;
constexpr uint32_t kImageAddress = 0x1000;
constexpr int kInvalidAddressStatus = 0x43;

// Up to 15 GET_STATUS packets with 1200 polls each, until the status is 0x40. lastReply keeps only
// the last query's result, which LoaderDownload checks for the invalid-address status.
TLoaderRetryOutcome QueryStatus(TRunState& run) {
  return RetryLoaderExchange(run, kStatusQueries, kLoaderStatusSuccess, [&run] {
    return LoaderExchange(
        run, [&run](TLoaderPacket& packet) { return BuildGetStatusPacket(run, packet); },
        LoaderWaitStatus, kLongPolls);
  });
}

bool Connect(TRunState& run) {
  return RetryLoaderExchange(
             run, kConnectTries, kLoaderAck,
             [&run] {
               return LoaderExchange(
                   run, [&run](TLoaderPacket& packet) { return BuildPingPacket(run, packet); },
                   LoaderWaitAck, kConnectPolls);
             })
      .succeeded;
}

// The DOWNLOAD packet starts the erase. The 2000 ms pause falls between writing it and waiting for
// the ACK, inside the same exchange.
bool Erase(TRunState& run, int length) {
  return RetryLoaderExchange(run, kEraseTries, kLoaderAck,
                             [&run, length] {
                               return LoaderExchange(
                                   run,
                                   [&run, length](TLoaderPacket& packet) {
                                     return BuildDownloadPacket(run, packet, kImageAddress,
                                                                static_cast<uint32_t>(length));
                                   },
                                   LoaderWaitAck, kLongPolls, kErasePauseMs);
                             })
      .succeeded;
}

bool SendData(TRunState& run, const uint8_t* data, int n) {
  return RetryLoaderExchange(run, kDataTries, kLoaderAck,
                             [&run, data, n] {
                               return LoaderExchange(
                                   run,
                                   [&run, data, n](TLoaderPacket& packet) {
                                     return BuildSendDataPacket(run, packet, data, n);
                                   },
                                   LoaderWaitAck, kLongPolls);
                             })
      .succeeded;
}

}  // namespace

int LoaderDownload(TRunState& run, int phase, const uint8_t* image, int length) {
  // This image's share of all bytes as a percent, passed on to ShowProgress: 1000 of 4000 bytes
  // gives 25.
  const double share = static_cast<double>(length) / run.TotalBytes * 100;
  win32::Sleep(kSettlePauseMs);

  if (!Connect(run)) {
    ShowErrorBox("Stellaries Connection Error !!");
    return -3;
  }
  // Because of the ||, the erase status is only queried once DOWNLOAD was acknowledged.
  if (!Erase(run, length) || !QueryStatus(run).succeeded) {
    ShowErrorBox("Erase Flash Error !!");
    return -3;
  }

  // Number of SEND_DATA packets, rounded up: 1000 bytes give 13 full packets of 76 plus one of 12,
  // so 14.
  const int total = length / kMaxSendDataBytes + (length % kMaxSendDataBytes != 0 ? 1 : 0);
  for (int k = 0, offset = 0; offset < length; ++k) {
    const int n = std::min(kMaxSendDataBytes, length - offset);
    if (!SendData(run, image + offset, n)) {
      ShowErrorBox("Write Data Error !!");
      return -1;
    }
    const TLoaderRetryOutcome status = QueryStatus(run);
    if (!status.succeeded) {
      // Only the last status query decides: 0x43 ends the load with -2 and shows no box.
      if (status.lastReply == kInvalidAddressStatus) return -2;
      ShowErrorBox("Write Data Error !!");
      return -1;
    }
    ShowProgress(run, phase, share, total, k);
    offset += n;
  }

  // The RESET reply is not looked at and RESET is not retried, so 0 follows even when the loader
  // stays silent.
  LoaderExchange(
      run, [&run](TLoaderPacket& packet) { return BuildResetPacket(run, packet); }, LoaderWaitAck,
      kResetPolls);
  return 0;
}
