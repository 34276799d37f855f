// The Cebora HQC power-source link: configuration, the cyclic records, the
// error codes, the parameter download and the information and machine-status
// channels, on the substitute host's sources and CoE transfers.
#include <limits>
#include <vector>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"

namespace {

using namespace plc;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A machine with the cut database enabled and HQC data delivered, switched
// on, technology 1; sources at nodes 1001 and 1002 on the network, source 2
// configured where a test gives the machine its second torch.
struct Cebora : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.set(TipoPlasma1, 2.0);
    h.set(DefaultsWritten, true);
    h.set(CutDbWithConsole, true);
    h.set(PowerSource1NodeCfg, uint16_t{1001});
    h.set(PowerSource2NodeCfg, uint16_t{1002});
    h.scans(2);
    machine_on(true);
    h.set(ConsensoTorcia1, true);  // the torch permitted
    h.power_sources.apply({"1001", "fit"});
    h.power_sources.apply({"1002", "fit"});
  }
  // The console tells the link that its data are for HQC sources (user word
  // 51, interface type 8); the cut-database link calls the HQC link from then.
  void hqc() { h.vars.user_words[51] = 8; }
  void due_sorgenti() { h.set(TipoPlasma2, 2.0); }
  // Torch 1 burning in a cut, as the plasma process keeps it: the cut on
  // far from the end of the path, the CNC moving in automatic, the start
  // command of the torch given on an earlier scan.
  void torcia_accesa(bool on) {
    h.set(PercorsoResiduo, 1000.0);
    cnc_moving(on);
    h.set(TaglioOn, on);
    h.set(MemComandoTorcia1, on);
    h.set(TorciaOn1, on);
  }
  // A CNC reset of one scan: the cut-database link's reset edge.
  void reset_sorgenti() {
    h.force(named("ResetCnc"), 1, 1);
    h.scan();
  }
  // Scans until the field has the value, at most n scans.
  template <class F, class V>
  bool fino_a(F f, V v, int n = 500) {
    for (int i = 0; i < n && h.get(f) != v; ++i) h.scan();
    return h.get(f) == v;
  }
  uint16_t nodi_cercati() {
    uint16_t m = 0;
    for (const auto& c : h.calls_named("CeboraHQC_GetIndex")) m |= c.i(0) == 1001 ? 1 : c.i(0) == 1002 ? 2 : 4;
    return m;
  }
};

// The first call configures the link; source 2 only with a second torch.
TEST_F(Cebora, TheFirstCallLooksTheSourcesUpAndAsksForTheirInformation) {
  const struct {
    double tipo2;
    uint16_t cercati;
    bool richieste2;
  } cases[] = {{0.0, 1, false}, {2.0, 3, true}, {-1.0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tipo2);
    h.set(TipoPlasma2, c.tipo2);
    h.set(PowerSourceCommand, uint16_t{0});
    h.set(PowerSource1Configured, false);  // as an init scan leaves it
    h.clear_calls();
    hqc();
    h.scan();
    EXPECT_EQ(nodi_cercati(), c.cercati);
    EXPECT_TRUE(h.get(PowerSourceReadInfo2800Source1));
    EXPECT_EQ(h.get(PowerSourceReadInfo2800Source2), c.richieste2);
    EXPECT_EQ(h.get(PowerSource2Configured), c.richieste2);
    EXPECT_EQ(h.count("CeboraHQC_SetTxData"), c.cercati == 3 ? 2u : 1u);
    h.clear_calls();
    h.scan();
    EXPECT_EQ(nodi_cercati(), 0) << "once";
    h.set(PowerSource2Configured, false);
  }
}

// An init scan after the first call clears the link's fields: the link,
// called on the init scans too, configures itself again instead of taking
// handle 0 for found.
TEST_F(Cebora, ALaterInitScanConfiguresTheLinkAgain) {
  hqc();
  h.scans(3);
  ASSERT_EQ(h.get(PowerSource1Node), 1001);
  ASSERT_EQ(h.get(PowerSource1Index), 0);
  h.power_sources.sources.erase(1001);  // the source gone
  h.clock.restart_init_scans();
  h.clear_calls();
  h.scans(2);
  EXPECT_EQ(nodi_cercati(), 1);
  EXPECT_TRUE(h.get(AlmPowerSource1NotFound));
  EXPECT_EQ(h.get(PowerSource1Index), -1);
  h.scan();
  EXPECT_EQ(h.count("CeboraHQC_GetRxData"), 0u);
}

// Not found: the alarm, no exchange, no channel; a reset looks it up again.
TEST_F(Cebora, ASourceNotFoundWaitsForAResetThatLooksItUpAgain) {
  h.power_sources.sources.erase(1001);
  hqc();
  h.scans(20);
  EXPECT_TRUE(h.get(AlmPowerSource1NotFound));
  EXPECT_EQ(h.get(PowerSource1Index), -1);
  EXPECT_EQ(h.count("CeboraHQC_GetRxData"), 0u);
  EXPECT_EQ(h.count("ECAT_Read"), 0u);
  h.power_sources.sources[1001].handle = 0;
  reset_sorgenti();
  EXPECT_FALSE(h.get(AlmPowerSource1NotFound));
  h.clear_calls();
  h.scan();
  EXPECT_EQ(nodi_cercati(), 1);
  EXPECT_EQ(h.get(PowerSource1Index), 0);
  EXPECT_TRUE(fino_a(PowerSourceReadInfo2803Source1, false, 50));
}

// The receive record by its result: copied with the arc on 0, an alarm
// below 0, nothing above; the reset clears the alarm.
TEST_F(Cebora, TheReceiveRecordByItsResult) {
  hqc();
  h.power_sources.sources[1001].value0 = 1234;
  h.scan();
  ASSERT_EQ(h.get(PowerSource1Value0), 1234);
  const struct {
    int16_t result;
    int16_t value;
    bool arco;
    bool copied;
    bool alarm;
  } cases[] = {{0, 77, true, true, false}, {-3, 55, false, false, true}, {2, 56, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    auto& s = h.power_sources.sources[1001];
    s.value0 = c.value;
    s.rx_results.push_back(c.result);
    torcia_accesa(c.arco);
    h.set(ArcoOk1, false);
    const int16_t before = h.get(PowerSource1Value0);
    h.scan();  // the transmit record tells the source the torch is on
    s.rx_results.push_back(c.result);
    h.scan();
    EXPECT_EQ(h.get(PowerSource1Value0), c.copied ? c.value : before);
    EXPECT_EQ(h.get(ArcoOk1), c.copied && c.arco);
    EXPECT_EQ(h.get(AlmPowerSource1RxError), c.alarm);
    reset_sorgenti();
    EXPECT_FALSE(h.get(AlmPowerSource1RxError));
  }
}

// The error code by the alarm mode.
TEST_F(Cebora, TheErrorCodeRaisesAnAlarmOrAMessageByTheAlarmMode) {
  const struct {
    double modo;
    int16_t tecnologia;
    bool alarm, warn, ack_at_once;
  } cases[] = {
      {0.0, 1, true, false, false}, {1.0, 1, false, true, false}, {2.0, 1, false, true, true},
      {3.0, 1, false, false, false}, {0.0, 6, true, false, false}, {0.0, 2, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.modo << ", technology " << c.tecnologia);
    h.set(PowerSourceAlarmMode, c.modo);
    h.set(TecnologiaAttiva, c.tecnologia);
    hqc();
    h.power_sources.sources[1001].error = 42;
    h.clear_calls();
    h.scan();  // the record with the code and its alarm
    EXPECT_EQ(h.get(AlmPowerSource1), c.alarm);
    EXPECT_EQ(h.get(WarnPowerSource1), c.warn);
    const auto par = h.calls_named("as_addint");
    EXPECT_EQ(!par.empty(), c.alarm || c.warn);
    if (!par.empty()) {
      EXPECT_EQ(par.back().i(1), 42);
    }
    EXPECT_EQ((h.get(PowerSource1Control) >> 11) & 1, c.ack_at_once ? 1 : 0);
    // The reset key tells the source to reset; once it reports no error,
    // the alarm goes.
    h.cnc_key(0x9d);
    for (int i = 0; i < 4; ++i) h.scan();
    EXPECT_FALSE(h.get(AlmPowerSource1));
    EXPECT_FALSE(h.get(WarnPowerSource1));
    EXPECT_EQ((h.get(PowerSource1Control) >> 11) & 1, 0);
    EXPECT_EQ(h.power_sources.sources[1001].error, c.alarm || c.warn ? 0 : 42) << "acknowledged by bit 11";
    h.power_sources.sources[1001].error = 0;
    h.scans(2);
  }
}

// The transmit record: the bits the link sets, the rest as it stands; not
// sent while blocked, the block cleared by the reset.
TEST_F(Cebora, TheTransmitRecordCarriesTheTorchAndIsNotSentWhileBlocked) {
  hqc();
  torcia_accesa(true);
  h.set(M50Pendente1, true);
  h.set(UscitaMarcatura1, true);
  h.set(OverrideAvanzamento, uint8_t{100});
  h.retrace.feed = 1000.0;  // the programmed feed; the actual one stays 0: below the threshold
  h.set(UWord{Area::DATI_PLC, 0x16b0e}, uint16_t{0xbeef});  // the last word, no task's
  h.scan();
  const auto tx = h.power_sources.sources[1001].last_tx;
  ASSERT_EQ(tx.size(), 24u);
  const uint16_t control = static_cast<uint16_t>(tx[0] | tx[1] << 8);
  EXPECT_EQ(control & 0x83u, 0x83u) << "torch on, configured, bit 7";
  EXPECT_EQ(tx[7] & 0x7u, 0x7u) << "word 3 bits 8 to 10";
  EXPECT_EQ(tx[22] | tx[23] << 8, 0xbeef);
  h.set(PowerSource1TxBlocked, true);
  const int sent = h.power_sources.sources[1001].tx_count;
  h.scan();
  EXPECT_EQ(h.power_sources.sources[1001].tx_count, sent);
  reset_sorgenti();
  EXPECT_FALSE(h.get(PowerSource1TxBlocked));
  h.scan();
  EXPECT_EQ(h.power_sources.sources[1001].tx_count, sent + 1);
}

// The download of a torch-1 record that the console pushes for HQC sources:
// the record's load asks for it and waits for it; 19 objects, each the
// truncated user double in its first `size` bytes; beyond 32 bits a value is
// held at the nearest end, a value that is not a number downloads 0.
TEST_F(Cebora, TheDownloadWritesNineteenTruncatedObjects) {
  const double valori[19] = {-1.0, 5e9, 7.9, -7.9, 0.0, 300.9, kNaN, -5e9, -1.0, 65535.0,
                             1.0,  2.0, 3.0, 4.0,  5.0, 6.0,   7.0, 8.0,  9.0};
  host::CutDbConsole::Record record{1, 20000, 8, {}};
  for (int k = 0; k < 19; ++k) record.fields[170 + k] = valori[k];
  hqc();
  h.scans(200);  // the information reads
  h.console.push(record);
  ASSERT_TRUE(fino_a(PowerSourceDownloadRequest, true, 10));
  ASSERT_TRUE(fino_a(PowerSourceDownloadRequest, false, 800));
  h.scan();
  EXPECT_EQ(h.get(CutDbLoadedRecord1), 20000.0);
  EXPECT_EQ(field("PassoCaricamentoCutDb"), 100) << "the load goes on once the download has ended";
  const auto& w = h.power_sources.writes;
  ASSERT_EQ(w.size(), 19u);
  const struct {
    uint16_t index, subindex, size;
    uint32_t value;
  } expected[19] = {
      {0x2a00, 0, 1, 0xff},   {0x2a01, 0, 1, 0xff},   {0x2a02, 0, 1, 7},    {0x2a03, 0, 1, 0xf9},
      {0x2a10, 0, 1, 0},      {0x2a11, 0, 2, 300},    {0x2a19, 0, 1, 0},    {0x2a1b, 0, 1, 0},
      {0x2a20, 1, 2, 0xffff}, {0x2a22, 1, 2, 0xffff}, {0x2b20, 2, 2, 1},    {0x2b21, 2, 2, 2},
      {0x2b22, 2, 2, 3},      {0x2b23, 2, 2, 4},      {0x2b24, 2, 2, 5},    {0x2b40, 1, 2, 6},
      {0x2b41, 1, 2, 7},      {0x2b42, 1, 2, 8},      {0x2b43, 1, 2, 9},
  };
  for (int k = 0; k < 19; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(w[k].node, 1001);
    EXPECT_EQ(w[k].index, expected[k].index);
    EXPECT_EQ(w[k].subindex, expected[k].subindex);
    EXPECT_EQ(w[k].size, expected[k].size);
    EXPECT_EQ(w[k].value, expected[k].value);
  }
  EXPECT_EQ(h.get(Double{Area::DATI_PLC, 0x180b0 + 8 * 5}), 300.9) << "the mirror";
  EXPECT_FALSE(h.get(PowerSourceDownloadPending));
  EXPECT_EQ(h.get(PowerSourceDownloadStep), 0);
}

// With both torches: source 1, its confirmation, then the whole download
// again, user doubles re-read, for source 2.
TEST_F(Cebora, WithBothTorchesTheDownloadServesSourceOneThenSourceTwo) {
  due_sorgenti();
  h.set(TecnologiaAttiva, int16_t{6});
  for (int k = 0; k < 19; ++k) h.vars.user_doubles[170 + k] = k;
  hqc();
  h.scans(300);
  h.set(PowerSourceDownloadRequest, true);
  const auto& w = h.power_sources.writes;
  for (int i = 0; i < 1500 && w.size() < 19; ++i) h.scan();
  ASSERT_EQ(w.size(), 19u);
  for (int k = 0; k < 19; ++k) h.vars.user_doubles[170 + k] = 100 + k;  // new values before source 2
  ASSERT_TRUE(fino_a(PowerSourceDownloadRequest, false, 1500));
  ASSERT_EQ(w.size(), 38u);
  for (int k = 0; k < 38; ++k) {
    EXPECT_EQ(w[k].node, k < 19 ? 1001 : 1002) << k;
    EXPECT_EQ(w[k].value, k < 19 ? static_cast<uint32_t>(k) : static_cast<uint32_t>(100 + k - 19)) << k;
  }
  EXPECT_FALSE(h.get(PowerSourceDownloadSecond));
}

// A download request waits while the status channel reads, and starts once
// its step 200 yields.
TEST_F(Cebora, ADownloadWaitsForTheStatusReadToYield) {
  h.power_sources.latency = 5;
  hqc();
  h.scans(300);
  ASSERT_TRUE(fino_a(PowerSourceStatusStep, int16_t{15}, 20));
  h.set(PowerSourceDownloadRequest, true);
  h.scan();
  EXPECT_TRUE(h.get(PowerSourceDownloadPending));
  EXPECT_EQ(h.get(PowerSourceDownloadStep), 0);
  ASSERT_TRUE(fino_a(PowerSourceStatusStep, int16_t{0}, 20));
  h.scan();
  EXPECT_EQ(h.get(PowerSourceDownloadStep), 100);
}

// A failed download: its alarm, the request and the second source's bit
// withdrawn, the channel released (retried while refused), and the next
// download starting from source 1.
TEST_F(Cebora, AFailedDownloadRaisesItsAlarmAndReleasesTheChannel) {
  due_sorgenti();
  h.set(TecnologiaAttiva, int16_t{6});
  hqc();
  h.scans(300);
  h.set(PowerSourceDownloadSecond, true);  // as a download that failed on source 2
  h.set(PowerSourceDownloadRequest, true);
  ASSERT_TRUE(fino_a(PowerSourceDownloadStep, int16_t{101}, 100));
  h.power_sources.fail = 1;
  h.power_sources.release_refusals = 2;
  ASSERT_TRUE(fino_a(PowerSourceDownloadStep, int16_t{-101}, 100));
  EXPECT_TRUE(h.get(AlmPowerSource2Download));
  EXPECT_FALSE(h.get(PowerSourceDownloadRequest));
  EXPECT_FALSE(h.get(PowerSourceDownloadPending));
  EXPECT_FALSE(h.get(PowerSourceDownloadSecond));
  h.clear_calls();
  ASSERT_TRUE(fino_a(PowerSourceDownloadStep, int16_t{0}, 10));
  EXPECT_EQ(h.count("ECAT_ResetChannel"), 3u);
  reset_sorgenti();
  EXPECT_FALSE(h.get(AlmPowerSource2Download));
  h.power_sources.writes.clear();
  h.set(PowerSourceDownloadRequest, true);
  ASSERT_TRUE(fino_a(PowerSourceDownloadStep, int16_t{101}, 100));
  h.scans(20);
  ASSERT_FALSE(h.power_sources.writes.empty());
  EXPECT_EQ(h.power_sources.writes.front().node, 1001);
}

// A reset ends a download that a source's error code holds in step 100, and
// one whose transfer never ends.
TEST_F(Cebora, AResetEndsADownloadThatCannotGoOn) {
  for (bool errore : {true, false}) {
    SCOPED_TRACE(errore ? "error code" : "transfer never ends");
    hqc();
    h.scans(300);
    h.power_sources.sources[1001].error = errore ? 42 : 0;
    h.power_sources.never = !errore;
    h.set(PowerSourceDownloadRequest, true);
    h.scans(30);
    EXPECT_EQ(h.get(PowerSourceDownloadStep), errore ? 100 : 101);
    h.clear_calls();
    reset_sorgenti();
    EXPECT_EQ(h.get(PowerSourceDownloadStep), 0);
    EXPECT_FALSE(h.get(PowerSourceDownloadRequest));
    EXPECT_FALSE(h.get(PowerSourceDownloadPending));
    EXPECT_EQ(h.count("ECAT_ResetChannel"), errore ? 0u : 1u) << "a running transfer released";
    h.power_sources.never = false;
    h.power_sources.sources[1001].error = 0;
    h.scans(5);
  }
}

// The machine status: one bit of each source's group; a value above 6
// leaves the group.
TEST_F(Cebora, TheMachineStatusSetsOneBitOfItsSourcesGroup) {
  due_sorgenti();
  h.set(TecnologiaAttiva, int16_t{6});
  hqc();
  const struct {
    uint16_t s1, s2;
    uint16_t state;
  } cases[] = {{0, 6, 0x2001}, {3, 0, 0x0088}, {9, 2, 0x0208}, {6, 65535, 0x0240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s1 << ", " << c.s2);
    h.power_sources.sources[1001].machine_status = c.s1;
    h.power_sources.sources[1002].machine_status = c.s2;
    h.scans(40);
    EXPECT_EQ(h.get(PowerSourceMachineState), c.state);
    EXPECT_EQ(h.get(PowerSource1MachineStatus), static_cast<int16_t>(c.s1));
    EXPECT_EQ(h.get(PowerSource2MachineStatus), static_cast<int16_t>(c.s2)) << "a signed word";
  }
}

// With technology 1 and a second source the requests of source 2 are never
// served; the polling does not stop for them.
TEST_F(Cebora, TheRequestsOfTheOtherSourceDoNotStopThePolling) {
  due_sorgenti();
  hqc();
  h.scans(300);
  EXPECT_TRUE(h.get(PowerSourceReadInfo2800Source2)) << "not served with technology 1";
  h.clear_calls();
  h.scans(50);
  EXPECT_GT(h.calls_named("ECAT_Read").size(), 10u) << "polling on";
  for (const auto& c : h.calls_named("ECAT_Read")) EXPECT_EQ(c.i(2), 0x2802);
}

// A failed information read: its alarm, the channel released, no read while
// it lasts; the reset clears it and the read is made again.
TEST_F(Cebora, AFailedInformationReadWaitsForTheReset) {
  h.power_sources.fail = 0;
  hqc();
  h.scan();
  ASSERT_TRUE(fino_a(PowerSourceInfoStep, int16_t{30}, 50));
  h.power_sources.fail = 1;
  ASSERT_TRUE(fino_a(PowerSourceInfoStep, int16_t{0}, 20));
  EXPECT_TRUE(h.get(AlmPowerSource1InfoRead));
  EXPECT_TRUE(h.get(PowerSourceReadInfo2803Source1));
  h.scans(50);
  EXPECT_EQ(h.get(PowerSourceInfoStep), 0);
  reset_sorgenti();
  EXPECT_FALSE(h.get(AlmPowerSource1InfoRead));
  EXPECT_TRUE(fino_a(PowerSourceReadInfo2803Source1, false, 50));
}

// A reset with a download alarm drops the channel's id only after one try
// to release it; a technology that no source serves ends the download.
TEST_F(Cebora, TheResetRulesReleaseTheIdAndNoSourceEndsTheDownload) {
  hqc();
  h.scans(300);
  h.set(PowerSourceDownloadRequest, true);
  ASSERT_TRUE(fino_a(PowerSourceDownloadStep, int16_t{101}, 100));
  h.power_sources.fail = 1;
  h.power_sources.release_refusals = 1000;
  ASSERT_TRUE(fino_a(PowerSourceDownloadStep, int16_t{-101}, 20));
  h.scans(5);
  h.clear_calls();
  reset_sorgenti();
  EXPECT_EQ(h.get(PowerSourceDownloadStep), 0);
  EXPECT_FALSE(h.get(AlmPowerSource1Download));
  EXPECT_EQ(h.count("ECAT_ResetChannel"), 1u) << "one try before the id is dropped";
  h.power_sources.release_refusals = 0;

  h.set(TecnologiaAttiva, int16_t{3});
  h.set(PowerSourceDownloadRequest, false);
  h.scan();
  h.set(PowerSourceDownloadRequest, true);
  ASSERT_TRUE(fino_a(PowerSourceDownloadStep, int16_t{100}, 100));
  h.scan();
  EXPECT_EQ(h.get(PowerSourceDownloadStep), 0);
  EXPECT_FALSE(h.get(PowerSourceDownloadRequest));
  EXPECT_FALSE(h.get(PowerSourceDownloadPending));
}

}  // namespace
