#include "XdgOpen.h"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace parqueta::x11 {

namespace {

// Everything the spawn needs, made before the fork so that the short-lived
// child only spawns and exits.
class OpenerSpawn {
 public:
  explicit OpenerSpawn(const std::string& target) : target_(target) {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
    // Its own session: the opener outlives the box and no signal meant for the
    // saver's terminal or process group reaches it. Default signal handling
    // and an empty mask, whatever this process set up.
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // Only the standard streams: not the X connection or any other file.
    posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
  }
  ~OpenerSpawn() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  OpenerSpawn(const OpenerSpawn&) = delete;
  OpenerSpawn& operator=(const OpenerSpawn&) = delete;

  // The link is one argument, never seen by a shell: a mailto link has spaces
  // and angle brackets on purpose.
  void Spawn() {
    char* argv[] = {program_.data(), target_.data(), nullptr};
    pid_t opener = 0;
    posix_spawnp(&opener, program_.c_str(), &actions_, &attributes_, argv, environ);
  }

 private:
  std::string program_ = "xdg-open";
  std::string target_;
  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
};

}  // namespace

void XdgOpen(const std::string& target) {
  // The opener may run for as long as the mail program or browser it starts, so
  // it is not this process's child: an intermediate child spawns it and exits
  // at once, is reaped here, and the opener is left to init.
  OpenerSpawn spawn(target);
  const pid_t middle = fork();
  if (middle == 0) {
    spawn.Spawn();
    _exit(0);
  }
  if (middle < 0) return;
  while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace parqueta::x11
