// The substitute host's CNC jog and its jog and handwheel services, and the
// keys it takes late or never, with no library scanning: a test posts and
// calls as the tasks would.
#include <cmath>

#include "field_registry.h"
#include "internal.h"
#include "link/conventions.h"

namespace {

using namespace plc;

TEST_F(Internal, AKeyIsTakenAfterItsDelayOrNever) {
  const struct {
    int delay;
    int taken_after;  // scans after the one that posted; -1 never
  } cases[] = {{0, 1}, {1, 2}, {3, 4}, {-1, -1}};
  for (const auto& c : cases) {
    set(RichiestaTasto, false);
    h.scan();  // the host lets go of the last one
    h.keys.taken.clear();
    h.keys.take_delay = c.delay;
    post_key_now(0x91);
    int after = -1;
    for (int s = 1; s <= 8 && after < 0; ++s) {
      h.scan();
      if (!h.keys.taken.empty()) after = s;
    }
    EXPECT_EQ(after, c.taken_after) << c.delay;
  }
}

TEST_F(Internal, AHeldKeyboardNotReadyTakesNoKey) {
  h.force(*host::find_field("TastieraCncPronta"), 0);
  post_key_now(0x91);
  h.scans(3);
  EXPECT_FALSE(h.get(TastoOccupato));
  h.release(*host::find_field("TastieraCncPronta"));
  h.scans(2);
  EXPECT_EQ(h.keys.taken, std::vector<uint8_t>{0x91});
}

TEST_F(Internal, TheJogServicesRecordWhatTheySaw) {
  set(AsseJog, 7);
  modijog();
  aggvol();
  Joystick();
  ASSERT_EQ(h.calls().size(), 3u);
  EXPECT_EQ(h.calls()[0].saw("AsseJog"), 7);
  EXPECT_EQ(h.calls()[0].str(), "modijog() saw AsseJog 7");
  EXPECT_EQ(h.calls()[1].str(), "aggvol()");
  EXPECT_EQ(h.calls()[2].str(),
            "Joystick() saw ParametroJoystick1 0, ParametroJoystick2 0, ParametroJoystick3 0, VelMaxJoystick1 0, "
            "VelMaxJoystick2 0, VelMaxJoystick3 0");
  EXPECT_TRUE(std::isnan(h.calls()[1].saw("AsseJog")));
  EXPECT_EQ(h.jog.axis(), 7);
}

TEST_F(Internal, TheCncJogIsLeftAloneUntilSwitchedOn) {
  set(AssiFermi, int16_t{0});
  post_key_now(0xa3);
  h.scans(3);
  EXPECT_EQ(h.get(AssiFermi), 0);
  EXPECT_EQ(h.get(JogPiuCnc), 0);
  EXPECT_EQ(h.jog.direction(), 0);
}

// The CNC jogs its jog axis from a start key it takes until a stop key or a
// reset; a start key while it jogs changes nothing.
TEST_F(Internal, TheCncJogsFromAStartKeyUntilAStopKeyOrAReset) {
  struct Case {
    std::vector<uint8_t> keys;
    bool reset_after;
    int direction;
  };
  const Case cases[] = {
      {{0xa3}, false, 1},       {{0xa4}, false, -1},       {{0xa3, 0xb5}, false, 0}, {{0xa4, 0xb4}, false, 0},
      {{0xa3, 0xb4}, false, 0}, {{0xa3, 0xa4}, false, 1},  {{0xb5}, false, 0},       {{0x98}, false, 0},
      {{0xa4}, true, 0},
  };
  for (const Case& c : cases) {
    host::Host hc;
    bind_internal(hc);
    hc.jog.cnc_jog = true;
    hc.set(AsseJog, uint8_t{4});
    modijog();
    hc.scan();
    EXPECT_EQ(hc.get(AssiFermi), 1);
    for (uint8_t k : c.keys) {
      hc.keys.taken.push_back(k);  // as the keyboard takes it
      hc.scan();
    }
    if (c.reset_after) {
      hc.set(ResetCnc, int16_t{1});
      hc.scan();
    }
    hc.scan();
    EXPECT_EQ(hc.jog.direction(), c.direction) << int(c.keys[0]);
    EXPECT_EQ(hc.get(AssiFermi), c.direction == 0) << int(c.keys[0]);
    EXPECT_EQ(hc.get(JogPiuCnc), c.direction > 0) << int(c.keys[0]);
    EXPECT_EQ(hc.get(JogMenoCnc), c.direction < 0) << int(c.keys[0]);
    if (c.direction != 0) {
      EXPECT_EQ(hc.jog.jogged_axis(), 4);
    }
  }
}

}  // namespace
