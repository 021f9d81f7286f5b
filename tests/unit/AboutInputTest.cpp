/*
 * Plays scripted keys and pointer moves into the input logic of the About box and compares what
 * comes out with expected text. A case is a list of Steps; Trace feeds them to a fresh AboutInput
 * and writes one word per step from the focus, the pushed state and the command. An expected trace
 * therefore needs exactly as many words as the case has steps. The last test works on AboutClick
 * directly, to pin down when a press and a release count as a click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about/AboutInput.h"

namespace parqueta {
namespace {

// One input to the box: a key going down or up, the left button going down on
// a control or up, or the pointer leaving or re-entering the pressed control.
struct Step {
  enum Kind { Down, Up, Press, Release, Leave, Return };
  // The kind decides which other field counts: Down and Up use key, Press uses control, and the
  // remaining three use neither. The makers below still fill both, with values that Trace does not
  // read.
  Kind kind;
  AboutKey key;
  AboutFocusable control;
};

Step KeyDown(AboutKey key) { return {Step::Down, key, AboutFocusable::ButtonClose}; }
Step KeyUp(AboutKey key) { return {Step::Up, key, AboutFocusable::ButtonClose}; }
// Gives a press with no release, so it adds a single word to the trace.
Step Key(AboutKey key) { return KeyDown(key); }  // for keys that act on the press
Step PressOn(AboutFocusable control) { return {Step::Press, AboutKey::Other, control}; }
const Step kRelease{Step::Release, AboutKey::Other, AboutFocusable::ButtonClose};
const Step kLeave{Step::Leave, AboutKey::Other, AboutFocusable::ButtonClose};
const Step kComeBack{Step::Return, AboutKey::Other, AboutFocusable::ButtonClose};

// The leading colon ties the command to the focus name in the same word. Nothing gives empty text,
// so a step without a command ends at the name or the star.
const char* CommandName(AboutCommand command) {
  switch (command) {
    case AboutCommand::OpenEmail: return ":OpenEmail";
    case AboutCommand::OpenWeb: return ":OpenWeb";
    case AboutCommand::Close: return ":Close";
    case AboutCommand::Nothing: break;
  }
  return "";
}

// After each step: the focused control, "*" while Close is drawn pushed, and
// the command the step gave, if any.
std::string Trace(const std::vector<Step>& steps) {
  // A new input for each trace keeps focus and held presses from leaking from one case into the
  // next.
  AboutInput input;
  std::string trace;
  for (const Step& step : steps) {
    // Set afresh for each step, so Press, Leave and Return, which assign no command, cannot repeat
    // the one from the step before.
    AboutCommand command = AboutCommand::Nothing;
    switch (step.kind) {
      case Step::Down: command = input.PressKey(step.key); break;
      case Step::Up: command = input.ReleaseKey(step.key); break;
      case Step::Press: input.PressButton(step.control); break;
      case Step::Release: command = input.ReleaseButton(); break;
      case Step::Leave: input.PointerOnPressed(false); break;
      case Step::Return: input.PointerOnPressed(true); break;
    }
    if (!trace.empty()) trace += ' ';
    // The state is read after the step has taken effect. Space down on Close gives "ButtonClose*",
    // and its release gives "ButtonClose:Close" without the star, because Close is no longer
    // pushed by then.
    trace += FocusableName(input.Focus());
    if (input.ClosePushed()) trace += '*';
    trace += CommandName(command);
  }
  return trace;
}

TEST(AboutInput, FocusStartsOnCloseAndTabWalksTheLinksThenClose) {
  EXPECT_EQ(Trace({}), "");
  EXPECT_EQ(AboutInput().Focus(), AboutFocusable::ButtonClose);

  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* trace;
  };
  // The ring has three stops, so four presses go once round and one further: the fourth word must
  // equal the first, in both directions.
  const Case cases[] = {
      {"Tab wraps forward", {Key(AboutKey::Tab), Key(AboutKey::Tab), Key(AboutKey::Tab), Key(AboutKey::Tab)},
       "EditEmail EditWeb ButtonClose EditEmail"},
      {"Shift+Tab wraps backward",
       {Key(AboutKey::ShiftTab), Key(AboutKey::ShiftTab), Key(AboutKey::ShiftTab), Key(AboutKey::ShiftTab)},
       "EditWeb EditEmail ButtonClose EditWeb"},
      {"Escape and other keys do nothing",
       {KeyDown(AboutKey::Escape), KeyUp(AboutKey::Escape), KeyDown(AboutKey::Other), KeyUp(AboutKey::Other)},
       "ButtonClose ButtonClose ButtonClose ButtonClose"},
      {"keys released without a press do nothing on Close",
       {KeyUp(AboutKey::Enter), KeyUp(AboutKey::Space), KeyUp(AboutKey::Tab)},
       "ButtonClose ButtonClose ButtonClose"},
  };
  for (const Case& c : cases) EXPECT_EQ(Trace(c.steps), c.trace) << c.name;
}

TEST(AboutInput, EnterAndSpaceActAsOnTheWindowsBox) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* trace;
  };
  // Enter acts on the press on Close but on the release in a link, so the link cases show a bare
  // name for the press. In the last case Tab drops the push that Space began; Shift+Tab brings
  // back the focus but not the push, so the late release of Space gives no command.
  const Case cases[] = {
      {"Enter on Close closes on the press", {KeyDown(AboutKey::Enter)}, "ButtonClose:Close"},
      {"Enter in the mail link opens it on the release",
       {Key(AboutKey::Tab), KeyDown(AboutKey::Enter), KeyUp(AboutKey::Enter)},
       "EditEmail EditEmail EditEmail:OpenEmail"},
      {"Enter in the web link opens it on the release, and again",
       {Key(AboutKey::ShiftTab), KeyDown(AboutKey::Enter), KeyUp(AboutKey::Enter), KeyDown(AboutKey::Enter),
        KeyUp(AboutKey::Enter)},
       "EditWeb EditWeb EditWeb:OpenWeb EditWeb EditWeb:OpenWeb"},
      {"Space on Close pushes it and its release closes", {KeyDown(AboutKey::Space), KeyUp(AboutKey::Space)},
       "ButtonClose* ButtonClose:Close"},
      {"Space in a link does nothing", {Key(AboutKey::Tab), KeyDown(AboutKey::Space), KeyUp(AboutKey::Space)},
       "EditEmail EditEmail EditEmail"},
      {"leaving Close with Space held lets it go",
       {KeyDown(AboutKey::Space), Key(AboutKey::Tab), Key(AboutKey::ShiftTab), KeyUp(AboutKey::Space)},
       "ButtonClose* EditEmail ButtonClose ButtonClose"},
  };
  for (const Case& c : cases) EXPECT_EQ(Trace(c.steps), c.trace) << c.name;
}

TEST(AboutInput, ClicksFocusTheControlAndActOnTheRelease) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* trace;
  };
  // Focus moves on the press and stays there even when the pointer leaves; only the star and the
  // command depend on where the pointer is. Coming back restores the star on Close, but only while
  // a press is held: with none, kComeBack must not push Close although it has the focus.
  const Case cases[] = {
      {"a click in the web link", {PressOn(AboutFocusable::EditWeb), kRelease}, "EditWeb EditWeb:OpenWeb"},
      {"a link released off it does not open", {PressOn(AboutFocusable::EditEmail), kLeave, kRelease},
       "EditEmail EditEmail EditEmail"},
      {"coming back onto a link before the release opens it",
       {PressOn(AboutFocusable::EditEmail), kLeave, kComeBack, kRelease},
       "EditEmail EditEmail EditEmail EditEmail:OpenEmail"},
      {"a click on Close", {Key(AboutKey::Tab), PressOn(AboutFocusable::ButtonClose), kRelease},
       "EditEmail ButtonClose* ButtonClose:Close"},
      {"Close released off it does not close", {PressOn(AboutFocusable::ButtonClose), kLeave, kRelease},
       "ButtonClose* ButtonClose ButtonClose"},
      {"coming back onto Close before the release closes",
       {PressOn(AboutFocusable::ButtonClose), kLeave, kComeBack, kRelease},
       "ButtonClose* ButtonClose ButtonClose* ButtonClose:Close"},
      {"a release with no press does nothing", {kRelease, kLeave, kComeBack}, "ButtonClose ButtonClose ButtonClose"},
      {"a click leaves no press behind", {PressOn(AboutFocusable::EditWeb), kRelease, kRelease},
       "EditWeb EditWeb:OpenWeb EditWeb"},
  };
  for (const Case& c : cases) EXPECT_EQ(Trace(c.steps), c.trace) << c.name;
}

TEST(AboutInput, AClickIsAPressAndAReleaseInsideTheSameControl) {
  AboutClick click;
  EXPECT_EQ(click.Release(), std::nullopt) << "a release alone";
  click.Press(AboutFocusable::EditWeb);
  // A press counts as inside from the start, with no call to PointerInside needed first.
  EXPECT_TRUE(click.HeldInside());
  EXPECT_EQ(click.Release(), AboutFocusable::EditWeb);
  // The first Release used up the press, so a second one finds nothing to report.
  EXPECT_EQ(click.Release(), std::nullopt) << "one press, one click";

  click.Press(AboutFocusable::EditEmail);
  click.PointerInside(false);
  EXPECT_EQ(click.Release(), std::nullopt) << "released outside";

  click.Press(AboutFocusable::EditEmail);
  click.Cancel();  // the second press of a double click
  // The pointer never left here, so the empty result comes from Cancel alone.
  EXPECT_EQ(click.Release(), std::nullopt);
}

}  // namespace
}  // namespace parqueta
