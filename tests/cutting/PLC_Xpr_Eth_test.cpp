// The XPR300 link of torch 1: status into the torch inputs, arc voltage and
// control word, the information reads asked of the mailbox, the console's
// command numbers and the alarms, on the substitute host's XPR300.
#include <string>
#include <vector>

#include "fixture.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace {

using namespace plc;

constexpr uint16_t kNodo = 2001;

// The cut database enabled with type-10 data, the machine on, technology 1,
// an XPR300 at node 2001.
struct Xpr : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.set(CutDbEnable, true);
    h.set_var(1148, 50.0);
    h.set(PowerSource1NodeCfg, kNodo);
    h.set_var(1165, 0.0);
    xpr({"fit"});
    h.scans(2);
    machine_on(true);
    set("ConsensoCutDb", 1);
    h.scans(2);
    set("TecnologiaAttiva", 1);
    set("ModoCnc56", 1);
    tipo10();
    h.scan();
  }
  void tipo10() { h.vars.user_words[51] = 10; }
  void xpr(std::vector<std::string> w) {
    w.insert(w.begin(), {"xpr", std::to_string(kNodo)});
    h.power_sources.apply(w);
  }
  host::PowerSources::Xpr& sorgente() { return h.power_sources.xprs[kNodo]; }
  // The reset key, on the scan it is seen.
  void tasto_reset() {
    h.cnc_key(0x9d);
    h.scan();
  }
  void reset_sorgenti() {
    h.set(PowerSourceReset, true);
    h.scan();
    h.set(PowerSourceReset, false);
  }
  // The mailbox serves every request of the link (no transfer latency).
  void mailbox_libera(int n = 40) {
    for (int k = 0; k < n && (h.get(EcatRwRequestA) != 0 || h.get(EcatRwRequestB) != 0); ++k) h.scan();
  }
  std::vector<uint32_t> comandi_eseguiti() {
    std::vector<uint32_t> v;
    for (const auto& e : sorgente().executed) v.push_back(e.first);
    return v;
  }
};

// The status word drives the torch inputs and the console's copy.
TEST_F(Xpr, TheStatusWordDrivesTheTorchInputs) {
  const struct {
    uint16_t stato;
    bool arco, contatto, stato2;
  } cases[] = {{0x0000, false, false, false}, {0x0001, true, false, false}, {0x0100, false, true, false},
               {0x0004, false, false, true},  {0xfffe, false, true, true},  {0xffff, true, true, true}};
  h.set(PowerSourceMachineState, uint16_t{0x8001});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stato);
    xpr({"status", std::to_string(c.stato)});
    h.scan();
    EXPECT_EQ(h.get(ArcoOk1), c.arco);
    EXPECT_EQ(h.get(ContattoAlternativo1), c.contatto);
    EXPECT_EQ(h.get(PowerSourceMachineState), c.stato2 ? 0x8005 : 0x8001) << "only bit 2 is the source's";
    EXPECT_EQ(h.get(XprStatusCopy), static_cast<int16_t>(c.stato));
    EXPECT_EQ(h.vars.user_words[125], static_cast<int16_t>(c.stato));
  }
}

// A failed or impossible status read counts as no status: no arc OK, no
// contact, and the word the host left is not kept.
TEST_F(Xpr, AFailedStatusReadLeavesNoStaleArcOk) {
  xpr({"status", "0x0125"});
  h.scan();
  ASSERT_TRUE(h.get(ArcoOk1));
  xpr({"fail", "status", "-3"});
  h.scan();
  EXPECT_FALSE(h.get(ArcoOk1));
  EXPECT_FALSE(h.get(ContattoAlternativo1));
  EXPECT_EQ(h.get(XprStatusWord), 0);
  EXPECT_TRUE(h.get(AlmPowerSource1StatusRead));
  h.scan();
  EXPECT_TRUE(h.get(ArcoOk1)) << "the next read counts again";
  EXPECT_TRUE(h.get(AlmPowerSource1StatusRead)) << "held until a reset";
}

// The arc voltage only while the torch burns; the control word only with
// the torch enabled, its bits from the torch and the early-start output.
TEST_F(Xpr, ArcVoltageAndControlWord) {
  xpr({"arc", "1234567"});
  const struct {
    bool torcia, anticipo, abilitata;
    uint16_t controllo;
  } cases[] = {{false, false, true, 0}, {true, false, true, 1}, {false, true, true, 2},
               {true, true, true, 3},   {true, true, false, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.torcia << c.anticipo << c.abilitata);
    h.set(TorciaOn1, c.torcia);
    h.set(UscitaAvvioAnticipato1, c.anticipo);
    h.set(TorchEnabled1, c.abilitata);
    h.set(XprArcVoltage, uint32_t{0});
    h.clear_calls();
    sorgente().control = 0xffff;
    h.scan();
    EXPECT_EQ(h.count("XPR300_GetArcVoltage"), c.torcia ? 1u : 0u);
    EXPECT_EQ(h.get(XprArcVoltage), c.torcia ? 1234567u : 0u);
    EXPECT_EQ(h.get(XprControlWord), c.controllo);
    EXPECT_EQ(h.count("XPR300_SetControl"), c.abilitata ? 1u : 0u);
    EXPECT_EQ(sorgente().control, c.abilitata ? c.controllo : 0xffff);
  }
  // A control write that fails, and none while the torch is not enabled.
  xpr({"fail", "control", "-1"});
  h.set(TorchEnabled1, false);
  h.scan();
  EXPECT_FALSE(h.get(PowerSource1TxBlocked));
  h.set(TorchEnabled1, true);
  h.scan();
  EXPECT_TRUE(h.get(PowerSource1TxBlocked));
}

// The system information: copied for the console; a failed read raises its
// alarm; each transfer alarm is cleared by the reset key, a CNC reset or the
// machine off.
TEST_F(Xpr, TransferAlarmsAndTheirClearing) {
  xpr({"info", "77"});
  h.scan();
  EXPECT_EQ(h.vars.user_words[124], 77);
  const struct {
    const char* chi;
    Bit allarme;
  } allarmi[] = {{"status", AlmPowerSource1StatusRead}, {"info", AlmPowerSource1RxError},
                 {"control", PowerSource1TxBlocked}};
  const struct {
    const char* come;
  } azzeramenti[] = {{"key"}, {"cnc"}, {"off"}};
  h.set(TorchEnabled1, true);
  for (const auto& a : allarmi)
    for (const auto& z : azzeramenti) {
      SCOPED_TRACE(std::string(a.chi) + " " + z.come);
      xpr({"fail", a.chi, "-1"});
      h.scan();
      EXPECT_TRUE(h.get(a.allarme));
      h.scan();
      EXPECT_TRUE(h.get(a.allarme));
      if (std::string(z.come) == "key") tasto_reset();
      if (std::string(z.come) == "cnc") h.force(named("ResetCnc"), 1, 1), h.scan();
      if (std::string(z.come) == "off") machine_on(false), h.scans(2);
      EXPECT_FALSE(h.get(a.allarme));
      machine_on(true);
      h.scans(3);
    }
}

// The source not found: with torch 1 in use (technology 1, and 6, where the
// record load would command it), the machine on; latched until a reset.
TEST_F(Xpr, TheSourceNotFound) {
  const struct {
    int16_t tecnologia;
    bool acceso, allarme;
  } cases[] = {{1, true, true}, {6, true, true}, {2, true, false}, {1, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tecnologia << c.acceso);
    h.set(TecnologiaAttiva, c.tecnologia);
    machine_on(c.acceso);
    h.scans(2);
    h.power_sources.xprs.clear();
    h.set(PowerSource1Configured, false);  // as an init scan leaves it: looked up again
    h.clear_calls();
    h.scan();
    EXPECT_EQ(h.get(PowerSource1Index), -1);
    EXPECT_EQ(h.count("XPR300_GetStatus"), 0u) << "no service with a negative index";
    EXPECT_EQ(h.get(AlmPowerSource1NotFound), c.allarme);
    h.set(TecnologiaAttiva, int16_t{2});
    h.scan();
    EXPECT_EQ(h.get(AlmPowerSource1NotFound), c.allarme) << "latched";
    // The source back, a reset looks it up again.
    xpr({"fit"});
    tasto_reset();
    EXPECT_FALSE(h.get(AlmPowerSource1NotFound));
    reset_sorgenti();
    EXPECT_EQ(h.get(PowerSource1Index), 0);
    machine_on(true);
    h.scans(2);
  }
}

// The fault of status bit 10, by the alarm mode: the system information as
// parameter 0, given once; not while the information read fails.
TEST_F(Xpr, TheFaultBit) {
  const struct {
    double modo;
    bool allarme, avviso, dopo_caduta;
  } cases[] = {{0.0, true, false, true}, {1.0, false, true, true}, {2.0, false, true, false}, {3.0, false, false, false}};
  xpr({"info", "321"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modo);
    h.set_var(1165, c.modo);
    xpr({"status", "0x400"});
    h.clear_calls();
    h.scans(3);
    EXPECT_EQ(h.get(AlmPowerSource1), c.allarme);
    EXPECT_EQ(h.get(WarnPowerSource1), c.avviso);
    const auto p = h.calls_named("as_addint");
    ASSERT_EQ(p.size(), c.allarme || c.avviso ? 1u : 0u);
    if (!p.empty()) {
      EXPECT_EQ(p[0].i(0), 0);
      EXPECT_EQ(p[0].i(1), 321);
    }
    xpr({"status", "0"});
    h.scan();
    EXPECT_EQ(h.get(AlmPowerSource1) || h.get(WarnPowerSource1), c.dopo_caduta);
    tasto_reset();
    EXPECT_FALSE(h.get(AlmPowerSource1) || h.get(WarnPowerSource1));
  }
  // Not while the information read fails.
  h.set_var(1165, 0.0);
  for (int k = 0; k < 3; ++k) xpr({"fail", "info", "-1"});
  h.scan();
  xpr({"status", "0x400"});
  h.scans(2);
  EXPECT_TRUE(h.get(AlmPowerSource1RxError));
  EXPECT_FALSE(h.get(AlmPowerSource1));
}

// The information values: all five read once after start, three again
// when the console asks with the host's bit.
TEST_F(Xpr, InformationReads) {
  // After SetUp the first call has asked for them; the mailbox has begun.
  mailbox_libera();
  EXPECT_EQ(comandi_eseguiti(), (std::vector<uint32_t>{668, 625, 669, 760, 603}));
  const struct {
    bool console, host;
    uint16_t richieste;
  } cases[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 0x414}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.console << c.host);
    h.console.status = c.console ? 0x4000 : 0;
    h.power_sources.xpr_refresh = c.host;
    h.scan();  // the console's word
    h.set(EcatRwStep, uint16_t{9999});  // the mailbox idles this scan
    h.set(EcatRwRequestB, uint16_t{0});
    h.scan();
    EXPECT_EQ(h.get(EcatRwRequestB) & 0x7fe, c.richieste);
  }
}

// Command numbers of the console: the request bit and the step, with torch
// 1 in use and a number below 10000 only.
TEST_F(Xpr, CommandNumbersStartRequests) {
  mailbox_libera();
  const struct {
    uint16_t numero;
    int16_t tecnologia;
    uint16_t richiesta;
    uint8_t passo;
  } cases[] = {{672, 1, 1u << 2, 10}, {673, 1, 1u << 4, 20},  {674, 1, 1u << 6, 30},  {675, 1, 1u << 8, 40},
               {676, 1, 1u << 14, 50}, {768, 1, 1u << 10, 60}, {769, 1, 1u << 12, 70}, {672, 6, 1u << 2, 10},
               {672, 2, 0, 0},         {672, 4, 0, 0},         {677, 1, 0, 0},         {10672, 1, 0, 0},
               {0, 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.numero << " " << c.tecnologia);
    h.set(TecnologiaAttiva, c.tecnologia);
    h.set(StepXprCmd, uint8_t{0});
    h.set(EcatRwRequestA, uint16_t{0});
    h.set(EcatRwStep, uint16_t{9999});  // the mailbox idles a scan, leaving the bit seen
    h.vars.user_words[43] = static_cast<int16_t>(c.numero);
    h.scan();
    EXPECT_EQ(h.get(EcatRwRequestA), c.richiesta);
    EXPECT_EQ(h.get(StepXprCmd), c.passo);
  }
}

// The whole handshake of 672: the mailbox runs it, the number is echoed, the
// console withdraws it and the link is idle again.
TEST_F(Xpr, TheCommandHandshake) {
  mailbox_libera();
  sorgente().executed.clear();
  h.power_sources.writes.clear();
  h.console.command_number = 672;
  std::vector<int> passi;
  for (int k = 0; k < 20; ++k) {
    h.scan();
    const int p = h.get(StepXprCmd);
    if (passi.empty() || passi.back() != p) passi.push_back(p);
  }
  EXPECT_EQ(passi, (std::vector<int>{0, 10, 200, 201, 0}));
  std::vector<std::pair<int, int>> scritture;
  for (const auto& w : h.power_sources.writes) scritture.push_back({w.subindex, static_cast<int>(w.value)});
  EXPECT_EQ(scritture, (std::vector<std::pair<int, int>>{{1, 672}, {3, 1}, {11, 1}}));
  EXPECT_EQ(h.get(CutDbRequestedRecord), 0);
  EXPECT_EQ(h.vars.user_words[43], 0);
}

// A reset during a command withdraws the command requests and acknowledges;
// a step no handshake has goes back to idle.
TEST_F(Xpr, ResetAndOddSteps) {
  mailbox_libera();
  h.power_sources.never = true;  // the command never ends
  h.set(EcatRwRequestA, uint16_t{0x0001});
  h.vars.user_words[43] = 672;
  h.scans(3);
  ASSERT_EQ(h.get(StepXprCmd), 10);
  reset_sorgenti();
  EXPECT_EQ(h.get(EcatRwRequestA) & 0x5554, 0);
  EXPECT_EQ(h.get(StepXprCmd), 201);
  EXPECT_EQ(h.get(CutDbRequestedRecord), 672);
  for (uint8_t p : {1, 11, 71, 199, 202, 255}) {
    SCOPED_TRACE(p);
    h.set(StepXprCmd, p);
    h.vars.user_words[43] = 0;
    h.scan();
    EXPECT_EQ(h.get(StepXprCmd), 0);
  }
}

}  // namespace

namespace {

// A record of type 10 for torch 1: technology 1 commands the source (609,
// 608); with both torches the request for torch 2, which has no XPR300 link,
// ends without a transfer and tells the operator, and the load ends as well.
TEST_F(Xpr, TheRecordLoadCommandsTheSource) {
  mailbox_libera();
  const struct {
    int16_t tecnologia;
    bool messaggio;
  } cases[] = {{1, false}, {6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tecnologia);
    h.set(TecnologiaAttiva, c.tecnologia);
    sorgente().executed.clear();
    host::CutDbConsole::Record r{1, 4321, 10, {}};
    for (int n = 20; n <= 28; ++n) r.fields[n] = 10.0 + n;
    h.console.push(r);
    int passo = 0;
    for (int k = 0; k < 60 && passo != 100; ++k) {
      h.scan();
      passo = static_cast<int>(field("PassoCaricamentoCutDb"));
    }
    EXPECT_EQ(passo, 100);
    EXPECT_EQ(comandi_eseguiti(), (std::vector<uint32_t>{609, 608}));
    EXPECT_EQ(h.get(MsgXprTorcia2), c.messaggio);
    EXPECT_EQ(h.get(EcatRwRequestA), 0);
    h.scans(5);
    tasto_reset();
  }
}

}  // namespace
