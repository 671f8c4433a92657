/*
 * Takes memory blocks sent as packets of 4-bit values (address, data bytes as nibble pairs, 16-bit
 * sum) and writes them into memory_, which starts all 0xFF. Announce sets armed_ by matching the
 * code to the generation; Block clears armed_, validates the packet, applies any refuseBlock fault
 * from the context, then stores the data, recording each outcome.
 */
#include "testing/camera_sim/dsp_block_loader.h"

namespace camera_sim {

namespace {

constexpr uint16_t kFirstBlock = 0x0080;
// Blocks start at 0x0080 and repeat every 64 addresses, so 0x00C0 is block index 1.
constexpr uint16_t kBlockStep = 64;

uint16_t Nibbles16(std::span<const uint8_t> bytes) {
  // Packs four nibbles high first: {1,2,3,4} gives 0x1234.
  return static_cast<uint16_t>(bytes[0] << 12 | bytes[1] << 8 | bytes[2] << 4 | bytes[3]);
}

uint16_t Address(std::span<const uint8_t> packet) {
  return Nibbles16(packet.first(4));
}

std::size_t DataCount(std::span<const uint8_t> packet) {
  // Drops the 4 address and 4 sum nibbles and halves the rest; a 12-nibble packet carries 2 bytes.
  return (packet.size() - 8) / 2;
}

uint8_t DataByte(std::span<const uint8_t> packet, std::size_t i) {
  return static_cast<uint8_t>(packet[4 + 2 * i] << 4 | packet[5 + 2 * i]);
}

}  // namespace

DspBlockLoader::DspBlockLoader(PartContext& context, int generation)
    : context_(context), generation_(generation), memory_(kMemorySize, 0xFF) {}

bool DspBlockLoader::Announce(uint8_t code) {
  // Generation 1 answers only 0x88; every other generation answers only 0x99.
  const uint8_t mine = generation_ == 1 ? 0x88 : 0x99;
  if (code != mine) {
    context_.Record("dsp announce " + HexBytes({code, 0xAB}) + " not answered (generation " +
                    std::to_string(generation_) + ")");
    armed_ = false;
    return false;
  }
  context_.Record("dsp announce " + HexBytes({code, 0xAB}));
  armed_ = true;
  return true;
}

const char* DspBlockLoader::Check(std::span<const uint8_t> packet, bool terminated) const {
  if (!terminated) return "no terminator";
  if (packet.size() < 8 || packet.size() % 2 != 0) return "wrong length";
  for (uint8_t byte : packet) {
    if (byte > 0x0F) return "not a nibble";
  }
  const uint16_t address = Address(packet);
  const std::size_t count = DataCount(packet);
  // Sum is the address's two bytes plus every data byte, wrapping at 16 bits.
  uint16_t sum = static_cast<uint16_t>((address & 0xFF) + (address >> 8));
  for (std::size_t i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + DataByte(packet, i));
  if (sum != Nibbles16(packet.last(4))) return "wrong sum";
  // The address must sit on a block boundary, and the data must fit inside memory.
  if (address < kFirstBlock || (address - kFirstBlock) % kBlockStep != 0 ||
      address + count > kMemorySize) {
    return "wrong address";
  }
  return nullptr;
}

bool DspBlockLoader::Block(std::span<const uint8_t> packet, bool terminated) {
  armed_ = false;
  if (const char* fault = Check(packet, terminated)) {
    context_.Record(std::string("dsp block refused: ") + fault);
    return false;
  }
  const uint16_t address = Address(packet);
  const std::size_t count = DataCount(packet);
  const int index = (address - kFirstBlock) / kBlockStep;
  // Refuses block indexes from refuse->index up to index+blocks; unless always is set, each index
  // is refused only for its first `times` tries.
  if (const auto& refuse = context_.faults().refuseBlock;
      refuse && index >= refuse->index && index < refuse->index + refuse->blocks &&
      (refuse->always || refusals_[index]++ < refuse->times)) {
    context_.Record("dsp block " + Hex(address, 4) + " refused (fault)");
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) memory_[address + i] = DataByte(packet, i);
  context_.Record("dsp block " + Hex(address, 4) + " accepted (" + std::to_string(count) +
                  " bytes)");
  return true;
}

}  // namespace camera_sim
