/*
 * Runs RoundTripUntil against a hand-driven compositor at the far end of a socket pair and checks
 * how the wait ends: answered, timed out, signalled or broken. The client's sync request goes out
 * during the round trip itself, so a helper thread reads it and replies while the test thread
 * waits. A pipe plays the signal descriptor, with one byte in it meaning that a signal came. The
 * elapsed time is checked along with the result.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/wayland/WaylandDispatch.h"

namespace parqueta::wayland {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The other end of a client's connection, speaking the wire format by hand: it
// accepts whatever the client sends and answers only when told to.
class SilentCompositor {
 public:
  SilentCompositor() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // The display takes over ends[0] and closes it on disconnect, so only the other end is kept
    // and closed here.
    display_ = wl_display_connect_to_fd(ends[0]);
    server_ = ends[1];
  }
  ~SilentCompositor() {
    if (display_ != nullptr) wl_display_disconnect(display_);
    Hang();
  }
  SilentCompositor(const SilentCompositor&) = delete;
  SilentCompositor& operator=(const SilentCompositor&) = delete;

  wl_display* Display() const { return display_; }
  void Hang() {
    if (server_ >= 0) close(server_);
    // Forgetting the descriptor lets the destructor call Hang again after a test has done so,
    // without closing a number that may have been reused.
    server_ = -1;
  }

  // The id of the wl_callback the client's wl_display.sync asked for.
  std::uint32_t ReadSync() {
    std::uint32_t words[3] = {};
    // Blocks until the client flushes its request, so it must not run on the thread that makes the
    // round trip.
    EXPECT_EQ(read(server_, words, sizeof words), static_cast<ssize_t>(sizeof words));
    EXPECT_EQ(words[0], 1u);                  // wl_display
    EXPECT_EQ(words[1], (12u << 16) | 0u);    // 12 bytes, opcode 0: sync
    return words[2];
  }
  void Send(std::uint32_t object, std::uint16_t opcode, std::vector<std::uint32_t> arguments) {
    // The second word holds the message size in bytes in its upper half and the opcode in its
    // lower half. The size counts the two header words: one argument gives 4 * (1 + 2) = 12.
    std::vector<std::uint32_t> message = {object, static_cast<std::uint32_t>((4 * (arguments.size() + 2)) << 16) | opcode};
    message.insert(message.end(), arguments.begin(), arguments.end());
    const auto bytes = static_cast<ssize_t>(message.size() * 4);
    EXPECT_EQ(write(server_, message.data(), static_cast<std::size_t>(bytes)), bytes);
  }
  // wl_display.error(object, code, message).
  void SendError(std::uint32_t object, std::uint32_t code, const std::string& text) {
    std::vector<std::uint32_t> arguments = {object, code, static_cast<std::uint32_t>(text.size() + 1)};
    std::string padded = text;
    // A wire string counts its closing zero and is padded to whole words. "not that way" has 12
    // characters, so its length is sent as 13 and it fills 16 bytes, or four words. A text that
    // already fills its words still gains one more for the zero.
    padded.resize((text.size() + 4) / 4 * 4, '\0');
    for (std::size_t i = 0; i < padded.size(); i += 4) {
      std::uint32_t word = 0;
      std::memcpy(&word, padded.data() + i, 4);
      arguments.push_back(word);
    }
    Send(1, 0, arguments);
  }

 private:
  wl_display* display_ = nullptr;
  int server_ = -1;
};

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    // Non-blocking ends mean that reading the pipe while it is empty returns at once instead of
    // hanging.
    EXPECT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    read = ends[0];
    write = ends[1];
  }
  ~Pipe() {
    close(read);
    close(write);
  }
};

TEST(WaylandDispatch, ARoundTripEndsWithTheAnswerTheDeadlineOrASignal) {
  enum class Compositor { Answers, Silent, SilentButSignalled, HangsUp, SendsAnError };
  struct Case {
    const char* name;
    Compositor compositor;
    milliseconds limit;
    WaitEnd expected;
  };
  // The silent case sits out its whole limit, so that one is short. The others should end well
  // before theirs, and the signalled case has the longest so that its byte, not the deadline, ends
  // the wait.
  const Case cases[] = {
      {"the compositor answers", Compositor::Answers, milliseconds(5000), WaitEnd::Done},
      {"it never answers", Compositor::Silent, milliseconds(300), WaitEnd::TimedOut},
      {"it never answers, and a signal came", Compositor::SilentButSignalled, milliseconds(20000),
       WaitEnd::Signalled},
      {"it hangs up", Compositor::HangsUp, milliseconds(5000), WaitEnd::Broken},
      {"it sends a protocol error", Compositor::SendsAnError, milliseconds(5000), WaitEnd::Broken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SilentCompositor compositor;
    ASSERT_NE(compositor.Display(), nullptr);
    Pipe signals;
    const auto started = Clock::now();
    // Flushed by the round trip itself: what the fake reads below was sent by it.
    std::thread answer;
    switch (c.compositor) {
      case Compositor::Answers:
      case Compositor::SendsAnError:
        answer = std::thread([&, c] {
          const std::uint32_t callback = compositor.ReadSync();
          if (c.compositor == Compositor::Answers) {
            compositor.Send(callback, 0, {42});  // wl_callback.done(serial)
            compositor.Send(1, 1, {callback});   // wl_display.delete_id
          } else {
            compositor.SendError(callback, 7, "not that way");
          }
        });
        break;
      case Compositor::SilentButSignalled:
        // The byte is in the pipe before the round trip starts, so a signal that came earlier must
        // still be noticed.
        ASSERT_EQ(write(signals.write, "x", 1), 1);
        break;
      case Compositor::HangsUp:
        compositor.Hang();
        break;
      case Compositor::Silent:
        break;
    }
    const WaitEnd ended = RoundTripUntil(compositor.Display(), signals.read, started + c.limit);
    const auto took = Clock::now() - started;
    // The thread uses the compositor by reference and must be joined before either is destroyed.
    // An ASSERT between its start and this line would return too early.
    if (answer.joinable()) answer.join();
    EXPECT_EQ(ended, c.expected);
    EXPECT_LT(took, c.limit + milliseconds(1000));
    if (c.compositor == Compositor::Silent) {
      EXPECT_GE(took, c.limit);
    }
    if (c.compositor == Compositor::SendsAnError) {
      const std::string error = ConnectionError(compositor.Display());
      // The error event carries only the object's id, so the interface name in the text has to
      // come from the client's side.
      EXPECT_NE(error.find("wl_callback"), std::string::npos) << error;
      EXPECT_NE(error.find("code 7"), std::string::npos) << error;
    }
    if (c.compositor == Compositor::HangsUp) {
      EXPECT_FALSE(ConnectionError(compositor.Display()).empty());
    }
  }
}

}  // namespace
}  // namespace parqueta::wayland
