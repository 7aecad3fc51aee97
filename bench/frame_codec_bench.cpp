// Cost of one frame through each ring: taking and decoding a received frame,
// and building, queuing and sending a frame from a header.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "connection/frame_codec.h"
#include "data/message_frame.h"
#include "data/send_queue.h"
#include "platform/socket.h"

namespace {

using namespace mj;

// A socket that is always connected and throws its bytes away.
class SinkSocket : public plat::SocketBackend {
 public:
  void Connect(const std::string&, uint16_t) override {}
  void Close() override {}
  int State() const override { return plat::kSockConnected; }
  std::vector<uint8_t> TakeAll() override { return {}; }
  std::size_t BytesWaiting() const override { return 0; }
  void Send(const uint8_t* data, std::size_t n) override {
    benchmark::DoNotOptimize(data);
    bytes += n;
  }
  std::size_t bytes = 0;
};

void BM_ReceiveMessage(benchmark::State& state) {
  ResetMessageFrameState();
  // A full ring of settlement frames (full 16-bit values); each iteration
  // takes one and the write position moves on by one frame, so a frame always
  // waits.
  for (int i = 0; i < kRingSize; ++i) ReceiveRing[i] = static_cast<uint8_t>(i * 13);
  for (int f = 0; f < kRingFrames; ++f) ReceiveRing[f * kFrameSize + 3] = 17;
  ReceiveWritePos = kRingSize - kFrameSize;
  for (auto _ : state) {
    ReceiveMessage(ReceiveRing);
    ReceiveWritePos = (ReceiveWritePos + kFrameSize) % kRingSize;
    benchmark::DoNotOptimize(info);
  }
  state.SetItemsProcessed(state.iterations());
  ResetMessageFrameState();
}
BENCHMARK(BM_ReceiveMessage);

void BM_SendInfoAndSend(benchmark::State& state) {
  ResetMessageFrameState();
  plat::InstallSocketFactory([](plat::SocketControl&) { return std::make_unique<SinkSocket>(); });
  plat::SocketControl socket;
  InfoRecord record;
  record.code = 7;
  record.seatBit = 8;
  record.value[0] = 1;
  record.value[3] = 0x4011;
  for (auto _ : state) {
    SendInfo(record);
    SendQueuedFrame(socket);
  }
  state.SetItemsProcessed(state.iterations());
  plat::InstallSocketFactory(nullptr);
  ResetMessageFrameState();
}
BENCHMARK(BM_SendInfoAndSend);

}  // namespace
