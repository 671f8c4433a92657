// The boot loader's packets as the camera sees them on the wire, and the answers of a loader,
// for the tests of the boot-loader client.
#pragma once

#include <cstdint>
#include <functional>

#include "download_tool/test_support/bytes.h"
#include "download_tool/test_support/instant_line.h"

namespace download_test {

extern const Bytes kPing;
extern const Bytes kGetStatus;
extern const Bytes kReset;

// An image of `size` bytes of a pattern.
Bytes Image(std::size_t size);
void Append(Bytes& wire, const Bytes& bytes);
// SEND_DATA with the `n` image bytes from `offset`.
Bytes SendData(const Bytes& image, std::size_t offset, std::size_t n);
// DOWNLOAD of an image of `size` bytes to 0x1000.
Bytes Download(uint32_t size);
// The whole exchange of a download that meets no fault.
Bytes CleanDownload(const Bytes& image);

enum class LoaderPacket { kPing, kDownload, kGetStatus, kSendData, kReset, kResyncByte, kOther };

Bytes LoaderAck();                   // 00 CC
Bytes LoaderStatus(uint8_t status);  // ACK of GET_STATUS and the status packet: 00 CC 03 s s
// What a loader that takes every packet answers: its ACK, to GET_STATUS also the success status;
// nothing to a single resynchronisation byte.
Bytes LoaderAnswer(LoaderPacket packet);

// An answer for the instant line from the kind of each packet and its number among the packets
// of that kind, counted from 1.
using LoaderScript = std::function<Bytes(LoaderPacket packet, int nth)>;
InstantLine::Answer LoaderAnswers(LoaderScript script);

}  // namespace download_test
