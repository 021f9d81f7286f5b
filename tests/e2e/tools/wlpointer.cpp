// wlpointer: moves the pointer of a wlroots compositor and presses its buttons,
// through a virtual pointer (zwlr_virtual_pointer_v1), for the Wayland
// end-to-end tests. Nothing in Debian does this for a Wayland seat.
//
//   wlpointer STEP...
//   wlpointer -     reads a line of steps at a time from stdin and answers
//                   each with a line, "ok" or "error: WHY", until the end of
//                   its input: one virtual pointer for a whole run, so the
//                   seat keeps its pointer (a client may miss the first
//                   events of a pointer that has just appeared)
//     move X Y      to X,Y in layout coordinates (logical pixels, the space
//                   the compositor places its outputs in)
//     at NAME X Y   to X,Y in the coordinates of the output NAME (e.g.
//                   HEADLESS-2; logical pixels from its top left corner)
//     by DX DY      relative motion by DX,DY logical pixels
//     click [B]     press and release button B: 1 left (default), 2 middle,
//                   3 right; 4 and 5 turn the wheel up and down one notch
//     press B, release B
//                   half a click, for buttons 1 to 3
//     sleep MS      waits MS milliseconds
//   e.g. wlpointer move 500 400 click 1
//
// Each step is one pointer frame and waits for the compositor to have handled
// it (a round trip) before the next. Exit status 0 when every step was sent,
// 1 when the compositor cannot be reached or offers no virtual pointer, 2 on a
// bad command line. Outputs may come and go while it runs.
//
// Absolute motion is sent as the centre of the pixel (2X+1 over twice the
// layout's size): the compositor scales it back to layout coordinates in
// floating point, and a pixel's edge could round to its left neighbour.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

struct Output {
  uint32_t name = 0;
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  int32_t x = 0, y = 0, width = 0, height = 0;  // logical, from xdg-output
  std::string outputName;                        // e.g. HEADLESS-2, from xdg-output
};

struct Globals {
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* pointerManager = nullptr;
  zxdg_output_manager_v1* outputManager = nullptr;
  std::vector<std::unique_ptr<Output>> outputs;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals->pointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    globals->outputManager = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    auto output = std::make_unique<Output>();
    output->name = name;
    output->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    globals->outputs.push_back(std::move(output));
  }
}
void DestroyOutput(Output& output) {
  if (output.xdgOutput != nullptr) zxdg_output_v1_destroy(output.xdgOutput);
  wl_output_destroy(output.output);
}
void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto& outputs = static_cast<Globals*>(data)->outputs;
  for (auto it = outputs.begin(); it != outputs.end(); ++it) {
    if ((*it)->name == name) {
      DestroyOutput(**it);
      outputs.erase(it);
      return;
    }
  }
}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  auto* output = static_cast<Output*>(data);
  output->x = x;
  output->y = y;
}
void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  auto* output = static_cast<Output*>(data);
  output->width = width;
  output->height = height;
}
void OnDone(void*, zxdg_output_v1*) {}
void OnName(void* data, zxdg_output_v1*, const char* name) { static_cast<Output*>(data)->outputName = name; }
void OnDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnDone, OnName,
                                                    OnDescription};

// The box around every output, in layout coordinates.
struct Box {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
Box LayoutBox(const Globals& globals) {
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (const auto& output : globals.outputs) {
    if (output->width <= 0 || output->height <= 0) continue;
    left = std::min(left, output->x);
    top = std::min(top, output->y);
    right = std::max(right, output->x + output->width);
    bottom = std::max(bottom, output->y + output->height);
  }
  if (left > right) return {};
  return {left, top, right - left, bottom - top};
}

uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool ParseInt(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

uint32_t ButtonCode(long button) {
  switch (button) {
    case 1: return BTN_LEFT;
    case 2: return BTN_MIDDLE;
    default: return BTN_RIGHT;
  }
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "wlpointer: %s\nusage: wlpointer (move X Y | at OUTPUT X Y | by DX DY | click [1-5] | press 1-3 | "
               "release 1-3 | sleep MS)...\n",
               why);
  return 2;
}

// One parsed step of the command line.
struct Step {
  enum Kind { Move, By, Click, Press, Release, Sleep } kind;
  long a = 0, b = 0;
  std::string output;  // for a move: the output whose coordinates a and b are, or layout coordinates
};

bool ParseSteps(const std::vector<std::string>& words, std::vector<Step>& steps, std::string& error) {
  const std::size_t count = words.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& word = words[i];
    auto number = [&](long low, long high, long& value) {
      if (i + 1 >= count || !ParseInt(words[i + 1].c_str(), low, high, value)) {
        error = "'" + word + "' needs a number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
      }
      ++i;
      return true;
    };
    Step step{Step::Sleep, 0, 0, {}};
    if (word == "at") {
      if (i + 1 >= count) {
        error = "'at' needs an output's name";
        return false;
      }
      step.output = words[++i];
    }
    if (word == "move" || word == "by" || word == "at") {
      step.kind = word == "by" ? Step::By : Step::Move;
      if (!number(-100000, 100000, step.a) || !number(-100000, 100000, step.b)) return false;
    } else if (word == "click") {
      step.kind = Step::Click;
      step.a = 1;
      long button = 0;
      if (i + 1 < count && ParseInt(words[i + 1].c_str(), 1, 5, button)) {
        step.a = button;
        ++i;
      }
    } else if (word == "press" || word == "release") {
      step.kind = word == "press" ? Step::Press : Step::Release;
      if (!number(1, 3, step.a)) return false;
    } else if (word == "sleep") {
      step.kind = Step::Sleep;
      if (!number(0, 60000, step.a)) return false;
    } else {
      error = "unknown step '" + word + "'";
      return false;
    }
    steps.push_back(step);
  }
  if (steps.empty()) {
    error = "no step given";
    return false;
  }
  return true;
}

void Send(zwlr_virtual_pointer_v1* pointer, const Step& step, const Box& box) {
  const uint32_t time = NowMs();
  switch (step.kind) {
    case Step::Move: {
      const long x = std::clamp(step.a - box.x, 0L, static_cast<long>(box.width) - 1);
      const long y = std::clamp(step.b - box.y, 0L, static_cast<long>(box.height) - 1);
      zwlr_virtual_pointer_v1_motion_absolute(pointer, time, static_cast<uint32_t>(2 * x + 1),
                                              static_cast<uint32_t>(2 * y + 1),
                                              static_cast<uint32_t>(2 * box.width),
                                              static_cast<uint32_t>(2 * box.height));
      break;
    }
    case Step::By:
      zwlr_virtual_pointer_v1_motion(pointer, time, wl_fixed_from_int(static_cast<int>(step.a)),
                                     wl_fixed_from_int(static_cast<int>(step.b)));
      break;
    case Step::Click:
      if (step.a >= 4) {
        const int notch = step.a == 4 ? -1 : 1;
        zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
        zwlr_virtual_pointer_v1_axis_discrete(pointer, time, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                              wl_fixed_from_int(15 * notch), notch);
        break;
      }
      zwlr_virtual_pointer_v1_button(pointer, time, ButtonCode(step.a), WL_POINTER_BUTTON_STATE_PRESSED);
      zwlr_virtual_pointer_v1_frame(pointer);
      zwlr_virtual_pointer_v1_button(pointer, time, ButtonCode(step.a), WL_POINTER_BUTTON_STATE_RELEASED);
      break;
    case Step::Press:
    case Step::Release:
      zwlr_virtual_pointer_v1_button(pointer, time, ButtonCode(step.a),
                                     step.kind == Step::Press ? WL_POINTER_BUTTON_STATE_PRESSED
                                                              : WL_POINTER_BUTTON_STATE_RELEASED);
      break;
    case Step::Sleep:
      std::this_thread::sleep_for(std::chrono::milliseconds(step.a));
      return;
  }
  zwlr_virtual_pointer_v1_frame(pointer);
}

// Every output gets its xdg-output (outputs may have come since the last
// step), and the events so far are handled; then the layout's box.
bool CurrentBox(wl_display* display, Globals& globals, Box& box) {
  if (wl_display_roundtrip(display) < 0) return false;
  for (auto& output : globals.outputs) {
    if (output->xdgOutput != nullptr) continue;
    output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(globals.outputManager, output->output);
    zxdg_output_v1_add_listener(output->xdgOutput, &kXdgOutputListener, output.get());
  }
  if (wl_display_roundtrip(display) < 0) return false;
  box = LayoutBox(globals);
  return true;
}

// Sends the steps; "" when they all went, else why not.
std::string Run(wl_display* display, Globals& globals, zwlr_virtual_pointer_v1* pointer,
                const std::vector<Step>& steps) {
  for (Step step : steps) {
    Box box;
    if (!CurrentBox(display, globals, box)) return "the connection to the compositor broke";
    if (box.width <= 0) return "the compositor shows no output";
    if (!step.output.empty()) {
      const auto output = std::find_if(globals.outputs.begin(), globals.outputs.end(),
                                       [&](const auto& candidate) { return candidate->outputName == step.output; });
      if (output == globals.outputs.end()) return "no output named " + step.output;
      step.a += (*output)->x;
      step.b += (*output)->y;
    }
    Send(pointer, step, box);
    if (wl_display_roundtrip(display) < 0) return "the connection to the compositor broke";
  }
  return "";
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\r\n", at);
    if (at == std::string::npos) return words;
    const std::size_t end = line.find_first_of(" \t\r\n", at);
    words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool serve = argc == 2 && std::strcmp(argv[1], "-") == 0;
  std::vector<Step> steps;
  std::string error;
  if (!serve && !ParseSteps(std::vector<std::string>(argv + 1, argv + argc), steps, error))
    return Usage(error.c_str());

  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wlpointer: cannot connect to the compositor (WAYLAND_DISPLAY=%s)\n",
                 std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "");
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (globals.pointerManager == nullptr || globals.outputManager == nullptr) {
    std::fprintf(stderr, "wlpointer: the compositor offers no %s\n",
                 globals.pointerManager == nullptr ? "zwlr_virtual_pointer_manager_v1" : "zxdg_output_manager_v1");
    wl_display_disconnect(display);
    return 1;
  }

  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointerManager, globals.seat);
  int status = 0;
  if (serve) {
    std::string line;
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, stdin) != nullptr) {
      line += chunk;
      if (line.back() != '\n' && !std::feof(stdin)) continue;
      steps.clear();
      if (!ParseSteps(Words(line), steps, error)) {
        std::printf("error: %s\n", error.c_str());
      } else {
        error = Run(display, globals, pointer, steps);
        std::printf("%s%s\n", error.empty() ? "ok" : "error: ", error.c_str());
      }
      std::fflush(stdout);
      line.clear();
    }
  } else {
    error = Run(display, globals, pointer, steps);
    if (!error.empty()) {
      std::fprintf(stderr, "wlpointer: %s\n", error.c_str());
      status = 1;
    }
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  for (auto& output : globals.outputs) DestroyOutput(*output);
  zxdg_output_manager_v1_destroy(globals.outputManager);
  zwlr_virtual_pointer_manager_v1_destroy(globals.pointerManager);
  if (globals.seat != nullptr) wl_seat_destroy(globals.seat);
  wl_registry_destroy(registry);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return status;
}
