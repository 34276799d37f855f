// The second-machine link and the shared zones through the exports: the
// heartbeat with the host's peer model and with a second machine, the
// watchdog and its alarm, the other side's bits, the values each way, the
// zone request and routine, the limit taken over, bad data from the link.
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "fixture.h"
#include "host.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

void fit(host::Host& h) {
  h.set_var(1128, 1.0);
  machine_on(h, true);
}

struct Link : Plc {
  void SetUp() override {
    Plc::SetUp();
    fit(h);
    h.scans(5);
  }
  bool on(const char* f) { return field(f) != 0; }
  int count() { return static_cast<int>(field("ContatoreWatchdogRemoto")); }
};

TEST_F(Link, TheHeartbeatRunsWithAPeerAndTheWatchdogCatchesAFrozenOne) {
  for (int i = 0; i < 50; ++i) {
    h.scan();
    ASSERT_LE(count(), 1);
  }
  EXPECT_TRUE(on("LinkRemotoAttivo"));
  h.bridge.frozen = true;
  for (int i = 0; i < 500 && count() < 400; ++i) h.scan();
  ASSERT_EQ(count(), 400);
  EXPECT_FALSE(on("AllarmeLinkRemoto"));
  h.scan();
  EXPECT_TRUE(on("AllarmeLinkRemoto")) << "401 unchanged scans";
  EXPECT_NE(field("AllarmePlc"), 0);
  h.scan();
  EXPECT_EQ(count(), 0) << "held at 0 under the alarm";
  h.force(named("ResetCnc"), 1, 1);
  h.scan();
  EXPECT_FALSE(on("AllarmeLinkRemoto"));
  h.scans(300);
  EXPECT_FALSE(on("AllarmeLinkRemoto")) << "another 401 scans first";
  // Excluded, a frozen link raises nothing.
  set("LinkRemotoEscluso", 1);
  h.scans(500);
  EXPECT_FALSE(on("AllarmeLinkRemoto"));
  EXPECT_GE(count(), 401);
}

TEST_F(Link, TheWatchdogStopsAtItsTopInsteadOfWrapping) {
  h.bridge.frozen = true;
  machine_on(false);
  h.scans(5);
  set("ContatoreWatchdogRemoto", 65534);
  h.scans(3);
  EXPECT_EQ(count(), 65535);
  machine_on(true);
  h.scan();
  EXPECT_TRUE(on("AllarmeLinkRemoto")) << "switched on over 400";
}

TEST_F(Link, TheOtherSidesBitsAndTheValuesEachWay) {
  h.bridge.peer_status = 1u << 2;
  h.scans(3);
  EXPECT_TRUE(on("AllarmeRemoto"));
  h.bridge.peer_status = 0;
  h.scan();
  EXPECT_TRUE(on("AllarmeRemoto")) << "latched";
  h.cnc_key(0x9d);
  h.scans(2);
  EXPECT_FALSE(on("AllarmeRemoto"));
  // The values: status truncated, the limit sent from the own limit.
  h.bridge.peer_sends = {{0, 2.9}, {1, -7.6}, {2, 123.5}, {3, 3.5}, {12, -12.0}};
  set("LimiteAntiCollisione", 4321.0);
  set("ValoreVersoRemoto7", 77.0);
  h.force(named("ResetCnc"), 1, 3);
  h.scans(3);
  EXPECT_EQ(field("StatoRemoto"), 2);
  EXPECT_EQ(field("StatoRemoto2"), -7);
  EXPECT_EQ(field("LimiteDaRemoto"), 123.5);
  EXPECT_EQ(field("ValoreDaRemoto3"), 3.5);
  EXPECT_EQ(field("ValoreDaRemoto12"), -12.0);
  EXPECT_EQ(h.bridge.sent[2], 4321.0);
  EXPECT_EQ(h.bridge.sent[7], 77.0);
  const uint32_t sent = static_cast<uint32_t>(static_cast<int32_t>(h.bridge.sent[0]));
  EXPECT_TRUE(sent >> 7 & 1u) << "the CNC reset";
  EXPECT_EQ(h.count("EL6692_WriteDouble"), h.count("EL6692_ReadDouble"));
}

TEST_F(Link, BadDataFromTheLinkChangesNothingItShouldNot) {
  h.bridge.peer_sends = {{0, 0x200}, {2, 3000.0}};
  set("ParametroPistaA", 10000.0);
  set("ParametroPistaB", 500.0);
  h.scans(2);
  EXPECT_EQ(field("LimiteAntiCollisione"), 6500.0);
  h.scan();  // the echo, on the scan after the take
  EXPECT_TRUE(on("EcoDatiZonaVersoRemoto"));
  for (double v : {kNaN, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(v);
    h.bridge.peer_sends = {{0, v == v ? 1e300 : v}, {2, v}};
    h.scans(3);
    EXPECT_EQ(field("StatoRemoto"), 0x200) << "kept";
    EXPECT_EQ(field("LimiteAntiCollisione"), 6500.0) << "a limit that is no number is refused";
    EXPECT_FALSE(on("EcoDatiZonaVersoRemoto")) << "and the request not echoed: still asked";
  }
  h.bridge.peer_sends = {{0, 0}, {2, 1000.0}};
  h.bridge.fail_reads = true;
  h.scans(2);
  EXPECT_EQ(field("StatoRemoto"), 0x200) << "a failed read keeps what it held";
  EXPECT_EQ(field("LimiteAntiCollisione"), 6500.0);
  h.scans(402);
  EXPECT_TRUE(on("AllarmeLinkRemoto"));
  h.bridge.fail_reads = false;
  h.bridge.peer_sends = {{0, 0x200}, {2, 1000.0}};
  h.scans(3);
  EXPECT_EQ(field("LimiteAntiCollisione"), 6500.0) << "not from a dead link";
  h.force(named("ResetCnc"), 1, 1);
  h.scans(3);
  EXPECT_EQ(field("LimiteAntiCollisione"), 8500.0);
}

TEST_F(Link, TheZoneRequestAndTheZoneRoutine) {
  set("CicloAttivo", 1);
  h.function_a(120);
  h.scan();
  EXPECT_TRUE(on("RichiestaZona"));
  h.scan();  // sent on the next scan: the link runs before the zones
  EXPECT_TRUE(static_cast<uint32_t>(static_cast<int32_t>(h.bridge.sent[0])) >> 3 & 1u);
  for (uint32_t bit : {4u, 7u}) {
    h.bridge.peer_status = 1u << bit;
    h.scans(2);
    set("CicloAttivo", 1);
    h.function_a(120);
    h.scan();
    EXPECT_FALSE(on("RichiestaZona")) << "cleared in the same scan by bit " << bit;
  }
  // The other side's bit 3 rising asks routine 10 until 1121.
  h.bridge.peer_status = 1u << 3;
  h.scans(3);
  EXPECT_TRUE(on("ZonaRichiestaDaRemoto"));
  EXPECT_TRUE(on("RichiestaRoutineA10"));
  h.bridge.peer_status = 0;
  h.scans(3);
  h.bridge.peer_status = 1u << 3;
  h.scans(3);
  h.function_b(1121);
  h.scan();
  EXPECT_FALSE(on("ZonaRichiestaDaRemoto"));
  EXPECT_FALSE(on("RichiestaRoutineA10"));
  // M121 alone sets only the latch, and clears a pending request.
  set("RichiestaRoutineA10", 1);
  set("CicloAttivo", 1);
  h.function_a(121);
  h.scan();
  EXPECT_TRUE(on("ZonaRichiestaDaRemoto"));
  EXPECT_FALSE(on("RichiestaRoutineA10"));
}

TEST_F(Link, TheLimitAndTheZoneBitsOnTheOtherSidesRequest) {
  set("ParametroPistaA", 10000.0);
  set("ParametroPistaB", 500.0);
  h.bridge.peer_limit = 3000.0;
  h.bridge.peer_status = (1u << 5);
  h.bridge.peer_request = true;
  h.scans(3);
  EXPECT_EQ(field("LimiteAntiCollisione"), 6500.0);
  EXPECT_TRUE(on("ZonaCondivisa1"));
  // The echo follows the take by a scan (it waits for the data to be taken).
  EXPECT_TRUE(h.bridge.peer_request);
  h.scan();
  EXPECT_FALSE(h.bridge.peer_request) << "echoed, dropped";
  struct Case {
    double quota;
    bool azzerato, entro;
  } cases[] = {{6501.0, true, true}, {6501.001, true, false}, {6000.0, false, false}, {6000.0, true, true}};
  for (const Case& c : cases) {
    h.force(named("AsseAzzerato1"), c.azzerato);
    h.axes.position(1, c.quota);
    h.scans(2);
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(h.bridge.sent[0])) >> 11 & 1u, c.entro ? 1u : 0u)
        << c.quota << (c.azzerato ? " homed" : " not homed");
  }
  EXPECT_TRUE(on("AttesaZona1"));
  set("ModoAzzeramento", 1);
  h.scan();
  EXPECT_FALSE(on("AttesaZona1"));
  EXPECT_FALSE(on("AttesaZona2"));
  // AttesaZona2: the machine on, in no homing mode, neither zone bit set and
  // the other side outside its limit (its status bit 11 clear).
  set("ModoAzzeramento", 0);
  const struct {
    const char* what;
    bool zona1, zona2;
    uint32_t remoto;
    bool acceso, attesa;
  } zona2[] = {
      {"no zone bit, the other side outside its limit", false, false, 0, true, true},
      {"ZonaCondivisa1 alone", true, false, 0, true, false},
      {"ZonaCondivisa2 alone", false, true, 0, true, false},
      {"the other side within its limit", false, false, 1u << 11, true, false},
      {"the machine off", false, false, 0, false, false},
  };
  for (const auto& c : zona2) {
    SCOPED_TRACE(c.what);
    machine_on(c.acceso);
    h.bridge.peer_status = c.remoto;
    set("ZonaCondivisa1", c.zona1);
    set("ZonaCondivisa2", c.zona2);
    h.scans(3);
    EXPECT_EQ(on("AttesaZona2"), c.attesa);
  }
}

// The other side asks while the link alarm is latched: this side takes
// nothing from the dead link and does not echo, so the other side keeps
// asking; after the reset the data are taken, then echoed.
TEST_F(Link, ARequestMadeUnderTheLinkAlarmIsTakenAfterTheReset) {
  set("ParametroPistaA", 10000.0);
  set("ParametroPistaB", 500.0);
  h.bridge.frozen = true;
  for (int i = 0; i < 500 && !on("AllarmeLinkRemoto"); ++i) h.scan();
  ASSERT_TRUE(on("AllarmeLinkRemoto"));
  h.bridge.frozen = false;
  h.bridge.peer_limit = 3000.0;
  h.bridge.peer_request = true;
  h.scans(10);
  EXPECT_TRUE(on("AllarmeLinkRemoto"));
  EXPECT_EQ(field("LimiteAntiCollisione"), 0.0) << "not from a dead link";
  EXPECT_TRUE(on("RichiestaDatiDaRemoto"));
  EXPECT_TRUE(h.bridge.peer_request) << "not echoed: still asked";
  h.cnc_key(0x9d);
  h.scans(2);
  EXPECT_FALSE(on("AllarmeLinkRemoto"));
  EXPECT_EQ(field("LimiteAntiCollisione"), 6500.0);
  h.scans(2);
  EXPECT_FALSE(h.bridge.peer_request) << "echoed once taken";
  EXPECT_FALSE(on("RichiestaDatiDaRemoto"));
}

// Two machines, each with its own host and library, their bridges wired,
// scanned in turn.
TEST(TwoMachines, BothHeartbeatsRunOneStoppingAlarmsTheOtherARequestIsEchoed) {
  host::Host a, b;
  ASSERT_EQ(a.bind(), 1);
  ASSERT_EQ(b.bind(), 1);
  host::Bridge::wire(a.bridge, b.bridge);
  fit(a);
  fit(b);
  auto both = [&](int n) {
    for (int i = 0; i < n; ++i) {
      a.scan();
      b.scan();
    }
  };
  auto count = [](host::Host& h) { return host::find_field("ContatoreWatchdogRemoto")->read(h.shm()); };
  for (int i = 0; i < 100; ++i) {
    both(1);
    ASSERT_LE(count(a), 2);  // scanned in turn: a round trip of three scans
    ASSERT_LE(count(b), 2);
  }
  // A asks B to take its data: B echoes, A drops the request.
  host::find_field("InviaDatiZona")->write(a.shm(), 1);
  both(4);
  EXPECT_EQ(host::find_field("InviaDatiZona")->read(a.shm()), 0);
  // B stops: A's alarm.
  for (int i = 0; i < 405; ++i) a.scan();
  EXPECT_EQ(host::find_field("AllarmeLinkRemoto")->read(a.shm()), 1);
  EXPECT_EQ(host::find_field("AllarmeLinkRemoto")->read(b.shm()), 0);
}

}  // namespace
