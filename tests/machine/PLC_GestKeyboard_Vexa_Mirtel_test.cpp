// The joystick set-up of the operator panel through the exports: the
// channels' axes on the init scans, the parameter words and feeds that the
// host's joystick service sees.
#include <cmath>
#include <limits>

#include "fixture.h"
#include "link/numeric.h"
#include "shared/DATI_PLC.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Joystick : Plc {
  void SetUp() override {
    // The gate is a host option bit, set before the first scan.
    set("PanelKeyboardEnable", 1);
    Plc::SetUp();
  }
};

TEST_F(Joystick, TheInitScansPutTheChannelsOnAxes0And1AndNone) {
  set("AsseJoystick1", 9);
  set("AsseJoystick2", 9);
  set("AsseJoystick3", 9);
  h.scan();
  EXPECT_EQ(field("AsseJoystick1"), 0);
  EXPECT_EQ(field("AsseJoystick2"), 1);
  EXPECT_EQ(field("AsseJoystick3"), 255);
  h.scan();
  // Afterwards the screens or the host choose.
  set("AsseJoystick1", 3);
  set("AsseJoystick3", 7);
  h.scans(3);
  EXPECT_EQ(field("AsseJoystick1"), 3);
  EXPECT_EQ(field("AsseJoystick2"), 1);
  EXPECT_EQ(field("AsseJoystick3"), 7);
}

TEST(JoystickGate, WithTheGateClearOnTheInitScansTheAxesKeepWhatTheHostLeft) {
  host::Host h;
  ASSERT_EQ(h.bind(), 1);
  h.set(plc::AsseJoystick1, uint8_t{4});
  h.set(plc::AsseJoystick2, uint8_t{5});
  h.set(plc::AsseJoystick3, uint8_t{6});
  h.scans(2);
  EXPECT_EQ(h.count("Joystick"), 0u);
  h.set(plc::PanelKeyboardEnable, true);  // opened after the init scans
  h.scan();
  EXPECT_EQ(h.count("Joystick"), 1u);
  EXPECT_EQ(h.get(plc::AsseJoystick1), 4);
  EXPECT_EQ(h.get(plc::AsseJoystick2), 5);
  EXPECT_EQ(h.get(plc::AsseJoystick3), 6);
}

TEST_F(Joystick, TheParameterWordsAreTheVariablesTruncatedOr1900) {
  struct Case {
    double setting;          // V[1176], and the other two channels from it
    int16_t mode56;          // N_AREC word 0x56
    double joystick_mode;    // V[1179]
    int16_t word;
  };
  const Case cases[] = {
      {1234.9, 0, 0, 1234},
      {-0.5, 0, 0, 0},
      {-1.7, 0, 0, -1},
      {32767.99, 0, 0, 32767},
      {70000.0, 0, 0, 4464},  // 16 bits of the truncated value
      {1234.9, 1, 1.0, 1900},
      {1234.9, -3, 1.0, 1900},
      {1234.9, 0, 1.0, 1234},  // ModoJoystick 1.0 alone uses the variables
      {1234.9, 1, 0.0, 1234},
      {1234.9, 1, 1.0000000000000002, 1234},  // compared exactly
      {1234.9, 1, kNaN, 1234},
      // No defined integer: the lowest 32-bit value, whose low 16 bits are 0.
      {kNaN, 0, 0, 0},
      {HUGE_VAL, 0, 0, 0},
      {-1e300, 0, 0, 0},
      {2147483648.0, 0, 0, 0},
  };
  h.scans(2);
  for (const Case& c : cases) {
    set("ImpostazioneJoystick1", c.setting);
    set("ImpostazioneJoystick2", c.setting + 1);
    set("ImpostazioneJoystick3", -c.setting);
    set("ModoCnc56", c.mode56);
    set("ModoJoystick", c.joystick_mode);
    h.clear_calls();
    h.scan();
    EXPECT_EQ(field("ParametroJoystick1"), c.word) << c.setting << " " << c.mode56 << " " << c.joystick_mode;
    const bool fixed = c.word == 1900;
    EXPECT_EQ(field("ParametroJoystick2"), fixed ? 1900 : plc::to_i16(c.setting + 1)) << c.setting;
    EXPECT_EQ(field("ParametroJoystick3"), fixed ? 1900 : plc::to_i16(-c.setting)) << c.setting;
    // The host's service sees them, after they are written.
    ASSERT_EQ(h.count("Joystick"), 1u);
    EXPECT_EQ(h.calls_named("Joystick")[0].saw("ParametroJoystick1"), c.word);
  }
}

TEST_F(Joystick, TheFeedsFollowTheCncJogSelector) {
  struct Case {
    int16_t bc, b8;
    double feed1, feed2, feed3;
  };
  const Case cases[] = {
      {0, 0, 1180, 1180, 1182},
      {1, 0, 1181, 1181, 1183},
      {0, -1, 1181, 1181, 1183},
      {2, 2, 1181, 1181, 1183},
  };
  for (int v = 1180; v <= 1183; ++v) h.set_var(v, v);
  h.scans(2);
  for (const Case& c : cases) {
    set("ModoJogBC", c.bc);
    set("ModoJogB8", c.b8);
    h.clear_calls();
    h.scan();
    EXPECT_EQ(field("VelMaxJoystick1"), c.feed1) << c.bc << c.b8;
    EXPECT_EQ(field("VelMaxJoystick2"), c.feed2) << c.bc << c.b8;
    EXPECT_EQ(field("VelMaxJoystick3"), c.feed3) << c.bc << c.b8;
    ASSERT_EQ(h.count("Joystick"), 1u);
    EXPECT_EQ(h.calls_named("Joystick")[0].saw("VelMaxJoystick3"), c.feed3);
  }
}

}  // namespace
