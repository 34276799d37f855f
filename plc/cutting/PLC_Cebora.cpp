// Cebora HQC power-source link: the cyclic receive and transmit records of
// each configured source, its error code turned into an alarm or a message
// with the acknowledge to the source, and three CoE channels in the
// background: the parameter download of a newly loaded cut record (19
// objects), the information objects read on request, and the machine status
// polled without end.
//
// One call: configuration, the look-up again after a reset, source 1,
// source 2, then the download, information and machine-status channels.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace plc {

namespace {

// The next call configures the link.
bool primavolta = true;
// Index of the next object of the download, and the values to download.
int32_t contatore = 0;
int32_t value[19] = {};
// Command ids of the three channels (-1: none yet), handed to the host by
// reference.
int16_t IdComandoMachineStatus = -1;
int16_t IdComandoParametri = -1;
int16_t IdComandoInvioDati = -1;
// The records exchanged with the sources, and the last results.
StCeboraHQCRxData stRxCEBORA1, stRxCEBORA2;
StCeboraHQCTxData stTxCEBORA1, stTxCEBORA2;
int16_t EsitoCeboraHQC_GetRxData_1, EsitoCeboraHQC_GetRxData_2;
int16_t esitoTrasmissioneCeb1, esitoTrasmissioneCeb2;
int EsitoMachineStatus, EsitoLetturaParametro, EsitoScritturaParametri;
bool EsitoRstChannelMachineStatus, EsitoRstChannelParametri, EsitoRstChannelInvioDati;
// Where the machine status is read into.
uint32_t buffer = 0;

// The objects of the parameter download.
constexpr uint16_t param[19] = {0x2a00, 0x2a01, 0x2a02, 0x2a03, 0x2a10, 0x2a11, 0x2a19, 0x2a1b, 0x2a20, 0x2a22,
                                0x2b20, 0x2b21, 0x2b22, 0x2b23, 0x2b24, 0x2b40, 0x2b41, 0x2b42, 0x2b43};
constexpr uint16_t subindex[19] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1};
constexpr uint16_t size[19] = {1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
constexpr uint16_t kPrimoParametro = 170;  // user double of object 0
constexpr uint8_t kFlag = 0x40;
constexpr int kFatto = 3;  // a CoE transfer done

// The CoE objects read.
constexpr uint16_t kInfo2800 = 0x2800, kInfo2801 = 0x2801, kStatoMacchina = 0x2802, kInfo2803 = 0x2803;

// One power source: its fields in DATI_PLC and its records.
struct Sorgente {
  int16_t tecnologia;        // the technology of its torch alone (6 is both)
  int16_t altra_tecnologia;  // the technology of the other torch alone
  UWord nodo_cfg, nodo;
  Word indice;
  Bit configurata, non_trovata;
  uint32_t ricezione, trasmissione;  // DATI_PLC offsets of the receive and transmit blocks
  UWord stato, diagnosi, controllo, parola3;
  Bit arco_ok, allarme_ricezione, allarme, avviso, trasmissione_bloccata;
  Bit torcia_on, m50_pendente, marcatura;
  StCeboraHQCRxData& rx;
  StCeboraHQCTxData& tx;
  int16_t& esito_rx;
  int16_t& esito_tx;
};

inline constexpr int16_t kTorcia1 = 1, kTorcia2 = 2;

constexpr Sorgente kSorgente1{kTorcia1, kTorcia2, PowerSource1NodeCfg, PowerSource1Node, PowerSource1Index,
                          PowerSource1Configured, AlmPowerSource1NotFound, 0x16ad0, 0x16af8, PowerSource1Status,
                          PowerSource1Diag, PowerSource1Control, PowerSource1TxWord3, ArcoOk1,
                          AlmPowerSource1RxError, AlmPowerSource1, WarnPowerSource1, PowerSource1TxBlocked,
                          TorciaOn1, M50Pendente1, UscitaMarcatura1, stRxCEBORA1, stTxCEBORA1,
                          EsitoCeboraHQC_GetRxData_1, esitoTrasmissioneCeb1};
constexpr Sorgente kSorgente2{kTorcia2, kTorcia1, PowerSource2NodeCfg, PowerSource2Node, PowerSource2Index,
                          PowerSource2Configured, AlmPowerSource2NotFound, 0x16ae4, 0x16b10, PowerSource2Status,
                          PowerSource2Diag, PowerSource2Control, PowerSource2TxWord3, ArcoOk2,
                          AlmPowerSource2RxError, AlmPowerSource2, WarnPowerSource2, PowerSource2TxBlocked,
                          TorciaOn2, M50Pendente2, UscitaMarcatura2, stRxCEBORA2, stTxCEBORA2,
                          EsitoCeboraHQC_GetRxData_2, esitoTrasmissioneCeb2};

// The error code a source reports: the high byte of its status word.
uint8_t codice(const Sorgente& s) { return static_cast<uint8_t>(static_cast<uint16_t>(s.stato) >> 8); }

bool seconda_sorgente() { return TipoPlasma2 > 0.0; }

// A user double as a signed 32-bit value, truncated toward zero; beyond 32
// bits it is held at the nearest end, and a value that is not a number gives 0.
int32_t intero(double d) {
  if (d != d) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return to_i32(d);
}

// 1. Configuration.
void configura(const Sorgente& s) {
  set(s.nodo, s.nodo_cfg);
  set(s.configurata, true);
  set(s.indice, static_cast<int16_t>(CeboraHQC_GetIndex(s.nodo)));
  if (s.indice < 0) set(s.non_trovata, true);
}

void configurazione() {
  configura(kSorgente1);
  if (seconda_sorgente()) {
    configura(kSorgente2);
    set(PowerSourceReadInfo2803Source2, true);
    set(PowerSourceReadInfo2801Source2, true);
    set(PowerSourceReadInfo2800Source2, true);
  }
  set(PowerSourceStatusBusy, true);
  set(PowerSourceReadInfo2803Source1, true);
  set(PowerSourceReadInfo2801Source1, true);
  set(PowerSourceReadInfo2800Source1, true);
  set(PowerSourceStatusStep, 10);
  set(PowerSourceInfoStep, 0);
  set(PowerSourceDownloadStep, 0);
  primavolta = false;
}

// Receive, error code and transmit of one source.
void sorgente(const Sorgente& s, int16_t tecnologia) {
  // 1. The receive record, copied into DATI_PLC when it was filled.
  s.esito_rx = CeboraHQC_GetRxData(static_cast<uint16_t>(static_cast<int16_t>(s.indice)), s.rx);
  if (s.esito_rx == 0) {
    uint8_t* blocco = at(Area::DATI_PLC, s.ricezione);
    for (unsigned k = 0; k < sizeof s.rx.bytes; ++k) blocco[k] = s.rx.bytes[k];
    set(s.arco_ok, (s.rx.bytes[2] & 0x40u) != 0);
  } else if (s.esito_rx < 0) {
    set(s.allarme_ricezione, true);
  }

  // 2-4. The error code: an alarm or a message by the alarm mode, the
  // acknowledge to the source, the end once the source reports none.
  const double modo = PowerSourceAlarmMode;
  const uint8_t errore = codice(s);
  const bool della_tecnologia = tecnologia == s.tecnologia || tecnologia == kDueTorce;
  if ((modo == 0.0 || modo == 1.0 || modo == 2.0) && MacchinaAccesa && errore != 0 && della_tecnologia &&
      !s.allarme_ricezione) {
    as_addint(0, static_cast<int16_t>(errore));
    if (modo == 0.0) set(s.allarme, true);
    else set(s.avviso, true);
  } else if (MacchinaAccesa && errore != 0 && tecnologia == s.altra_tecnologia && !s.allarme_ricezione) {
    set(s.allarme, false);
    set(s.avviso, false);
    set(bit_of(s.controllo, 11), false);
  }
  if ((s.allarme || s.avviso) && (TastoReset || PowerSourceReset || !MacchinaAccesa || modo == 2.0))
    set(bit_of(s.controllo, 11), true);
  if ((s.allarme || s.avviso) && errore == 0) {
    set(s.allarme, false);
    set(s.avviso, false);
    set(bit_of(s.controllo, 11), false);
  }

  // 5. A reset clears the receive error.
  if (PowerSourceReset) set(s.allarme_ricezione, false);

  // 6. The transmit record, unless blocked.
  if (!s.trasmissione_bloccata) {
    set(bit_of(s.controllo, 0), s.torcia_on);
    set(bit_of(s.controllo, 1), s.configurata);
    set(bit_of(s.controllo, 7), true);
    set(bit_of(s.parola3, 8), UscitaVelocitaSottoSoglia);
    set(bit_of(s.parola3, 9), s.m50_pendente);
    set(bit_of(s.parola3, 10), s.marcatura);
    const uint8_t* blocco = at(Area::DATI_PLC, s.trasmissione);
    for (unsigned k = 0; k < sizeof s.tx.bytes; ++k) s.tx.bytes[k] = blocco[k];
    s.esito_tx = CeboraHQC_SetTxData(static_cast<uint16_t>(static_cast<int16_t>(s.indice)), s.tx);
  }
}

bool nessuna_non_trovata() { return !AlmPowerSource1NotFound && !AlmPowerSource2NotFound; }

// Releases a channel's command id, once, when a reset abandons it.
void rilascia(int16_t& id) {
  if (id != -1) ECAT_ResetChannel(static_cast<uint16_t>(id));
  id = -1;
}

// The download serves source 1 (S1) or source 2 (S2).
bool s1(int16_t tecnologia) { return tecnologia == 1 || (tecnologia == kDueTorce && !PowerSourceDownloadSecond); }
bool s2(int16_t tecnologia) { return tecnologia == 2 || (tecnologia == kDueTorce && PowerSourceDownloadSecond); }

// The download ends: no request, nothing pending, the polling again.
void fine_download(bool anche_seconda) {
  set(PowerSourceDownloadRequest, false);
  set(PowerSourceDownloadPending, false);
  if (anche_seconda) set(PowerSourceDownloadSecond, false);
  set(PowerSourceStatusStep, 10);
}

void canale_download(int16_t tecnologia) {
  // 1. A reset with a download alarm clears both.
  if (PowerSourceReset && (AlmPowerSource1Download || AlmPowerSource2Download)) {
    set(AlmPowerSource1Download, false);
    set(AlmPowerSource2Download, false);
    rilascia(IdComandoInvioDati);
    set(PowerSourceDownloadStep, 0);
    set(PowerSourceDownloadPending, false);
    set(PowerSourceDownloadSecond, false);
  }
  // 2. A reset ends a running download while a source reports an error, or
  // while an object is being written (a transfer that would never end).
  const int16_t passo = PowerSourceDownloadStep;
  if (PowerSourceReset && passo != 0 && (codice(kSorgente1) != 0 || codice(kSorgente2) != 0 || passo == 101)) {
    set(PowerSourceDownloadRequest, false);
    set(PowerSourceDownloadPending, false);
    set(PowerSourceDownloadSecond, false);
    set(PowerSourceDownloadStep, 0);
    rilascia(IdComandoInvioDati);
    if (passo == 101) set(PowerSourceStatusStep, 10);
  }
  // 3. The request's rising edge makes the download pending.
  set(PowerSourceDownloadEdge, edge(PowerSourceDownloadRequest, PowerSourceDownloadMem));
  if (PowerSourceDownloadEdge) set(PowerSourceDownloadPending, true);

  const uint8_t errore1 = codice(kSorgente1), errore2 = codice(kSorgente2);
  switch (PowerSourceDownloadStep) {
    case 0:
      if (PowerSourceDownloadPending && !PowerSourceStatusBusy && nessuna_non_trovata()) {
        set(bit_of(PowerSource1Control, 2), false);
        set(bit_of(PowerSource2Control, 2), false);
        set(PowerSourceDownloadStep, 100);
      }
      break;
    case 100: {
      uint16_t nodo = 0;
      bool trovato = true;
      if (tecnologia == 1 && errore1 == 0) nodo = PowerSource1Node;
      else if (tecnologia == 2 && errore2 == 0) nodo = PowerSource2Node;
      else if (tecnologia == kDueTorce && errore1 == 0 && errore2 == 0)
        nodo = PowerSourceDownloadSecond ? PowerSource2Node : PowerSource1Node;
      else trovato = false;
      if (trovato) {
        for (int k = 0; k < 19; ++k) {
          const double d = u_rdf(static_cast<uint16_t>(kPrimoParametro + k));
          set(Double{Area::DATI_PLC, CutDbRecordMirror170.offset + 8u * static_cast<uint32_t>(k)}, d);
          value[k] = intero(d);
        }
        contatore = 0;
        set(PowerSourceDownloadNode, nodo);
        set(PowerSourceDownloadStep, 101);
      } else if (tecnologia != 1 && tecnologia != 2 && tecnologia != kDueTorce) {
        // No source serves this technology: the download ends.
        fine_download(true);
        set(PowerSourceDownloadStep, 0);
      }
      // Otherwise a source reports an error: the step waits (a reset ends it).
      break;
    }
    case 101:
      if (contatore < 19) {
        const int k = contatore;
        EsitoScritturaParametri = ECAT_Write(IdComandoInvioDati, PowerSourceDownloadNode, param[k], subindex[k],
                                             kFlag, &value[k], size[k]);
        if (EsitoScritturaParametri == kFatto) {
          run(TimerPowerSourceDownload, true);
          set(PowerSourceDownloadStep, 102);
        } else if (EsitoScritturaParametri < 0) {
          contatore = 0;
          set(PowerSourceDownloadStep, -100);
        }
      } else {
        contatore = 0;
        set(PowerSourceDownloadStep, 103);
      }
      break;
    case 102:
      if (done(TimerPowerSourceDownload)) {
        run(TimerPowerSourceDownload, false);
        ++contatore;
        set(PowerSourceDownloadStep, 101);
      }
      break;
    case 103:
      set(PowerSourceDownloadStep, 104);
      break;
    case 104:
      if (s1(tecnologia) && errore1 == 0) {
        set(bit_of(PowerSource1Control, 2), true);
        if (bit_of(PowerSource1Status, 1)) set(PowerSourceDownloadStep, 105);
      } else if (s2(tecnologia) && errore2 == 0) {
        set(bit_of(PowerSource2Control, 2), true);
        if (bit_of(PowerSource2Status, 1)) set(PowerSourceDownloadStep, 105);
      }
      break;
    case 105:
      if (s1(tecnologia) && errore1 == 0 && bit_of(PowerSource1Diag, 5) && bit_of(PowerSource1Status, 5)) {
        if (tecnologia == 1) {
          fine_download(false);
          set(PowerSourceDownloadStep, 0);
        } else {
          set(PowerSourceDownloadSecond, true);  // source 2 follows
          set(PowerSourceDownloadStep, 100);
        }
      } else if (s2(tecnologia) && errore2 == 0 && bit_of(PowerSource2Diag, 5) && bit_of(PowerSource2Status, 5)) {
        fine_download(true);
        set(PowerSourceDownloadStep, 0);
      }
      break;
    case -100:
      // The failed source's alarm; the next download starts from source 1.
      if (s1(tecnologia)) set(AlmPowerSource1Download, true);
      else if (s2(tecnologia)) set(AlmPowerSource2Download, true);
      fine_download(true);
      set(PowerSourceDownloadStep, -101);
      break;
    case -101:
      EsitoRstChannelInvioDati = ECAT_ResetChannel(static_cast<uint16_t>(IdComandoInvioDati));
      if (EsitoRstChannelInvioDati) {
        IdComandoInvioDati = -1;
        set(PowerSourceDownloadStep, 0);
      }
      break;
    default:
      break;
  }
}

// A read of an information object on the information channel.
void leggi_info(uint16_t nodo, uint16_t oggetto, DWord campo, Bit richiesta, Bit allarme) {
  EsitoLetturaParametro =
      ECAT_Read(IdComandoParametri, nodo, oggetto, 0, kFlag, 4, address_of(campo));
  if (EsitoLetturaParametro == kFatto) {
    set(richiesta, false);
    set(PowerSourceStatusStep, 10);
    set(PowerSourceInfoStep, 0);
  } else if (EsitoLetturaParametro < 0) {
    set(allarme, true);
    set(PowerSourceInfoStep, -100);
  }
}

void canale_info(int16_t tecnologia) {
  if (PowerSourceReset && (AlmPowerSource1InfoRead || AlmPowerSource2InfoRead)) {
    set(AlmPowerSource1InfoRead, false);
    set(AlmPowerSource2InfoRead, false);
    rilascia(IdComandoParametri);
    set(PowerSourceInfoStep, 0);
    set(PowerSourceStatusStep, 10);
  }
  // A reset abandons a read still running.
  const int16_t passo = PowerSourceInfoStep;
  if (PowerSourceReset && passo >= 10 && passo <= 60) {
    rilascia(IdComandoParametri);
    set(PowerSourceInfoStep, 0);
    set(PowerSourceStatusStep, 10);
  }

  switch (PowerSourceInfoStep) {
    case 0: {
      if (PowerSourceStatusBusy || !nessuna_non_trovata() || AlmPowerSource1InfoRead || AlmPowerSource2InfoRead)
        break;
      int16_t prossimo = 0;
      if (tecnologia == 1 || tecnologia == kDueTorce) {
        if (PowerSourceReadInfo2800Source1) prossimo = 10;
        if (PowerSourceReadInfo2801Source1) prossimo = 20;
        if (PowerSourceReadInfo2803Source1) prossimo = 30;
      }
      if (tecnologia == 2 || (tecnologia == kDueTorce && prossimo == 0)) {
        if (PowerSourceReadInfo2800Source2) prossimo = 40;
        if (PowerSourceReadInfo2801Source2) prossimo = 50;
        if (PowerSourceReadInfo2803Source2) prossimo = 60;
      }
      if (prossimo != 0) set(PowerSourceInfoStep, prossimo);
      break;
    }
    case 10:
      leggi_info(PowerSource1Node, kInfo2800, PowerSource1Info2800, PowerSourceReadInfo2800Source1,
                 AlmPowerSource1InfoRead);
      break;
    case 20:
      leggi_info(PowerSource1Node, kInfo2801, PowerSource1Info2801, PowerSourceReadInfo2801Source1,
                 AlmPowerSource1InfoRead);
      break;
    case 30:
      leggi_info(PowerSource1Node, kInfo2803, PowerSource1Info2803, PowerSourceReadInfo2803Source1,
                 AlmPowerSource1InfoRead);
      break;
    case 40:
      leggi_info(PowerSource2Node, kInfo2800, PowerSource2Info2800, PowerSourceReadInfo2800Source2,
                 AlmPowerSource2InfoRead);
      break;
    case 50:
      leggi_info(PowerSource2Node, kInfo2801, PowerSource2Info2801, PowerSourceReadInfo2801Source2,
                 AlmPowerSource2InfoRead);
      break;
    case 60:
      leggi_info(PowerSource2Node, kInfo2803, PowerSource2Info2803, PowerSourceReadInfo2803Source2,
                 AlmPowerSource2InfoRead);
      break;
    case -100:
      set(PowerSourceInfoStep, -110);
      break;
    case -110:
      EsitoRstChannelParametri = ECAT_ResetChannel(static_cast<uint16_t>(IdComandoParametri));
      if (EsitoRstChannelParametri) {
        IdComandoParametri = -1;
        set(PowerSourceInfoStep, 0);
      }
      break;
    default:
      break;
  }
}

// A read of the machine status of a source; v of 0 to 6 sets bit base + v of
// PowerSourceMachineState and clears the other six of its group.
bool leggi_stato(uint16_t nodo, Word stato, unsigned base, Bit allarme) {
  EsitoMachineStatus = ECAT_Read(IdComandoMachineStatus, nodo, kStatoMacchina, 0, kFlag, 4, &buffer);
  if (EsitoMachineStatus == kFatto) {
    const int16_t v = static_cast<int16_t>(static_cast<uint16_t>(buffer));
    set(stato, v);
    if (v >= 0 && v <= 6) {
      uint16_t s = PowerSourceMachineState;
      s = static_cast<uint16_t>((s & ~(0x7fu << base)) | (1u << (base + v)));
      set(PowerSourceMachineState, s);
    }
    return true;
  }
  if (EsitoMachineStatus < 0) {
    set(PowerSourceStatusBusy, false);
    set(allarme, true);
    set(PowerSourceStatusStep, -100);
  }
  return false;
}

// The requests that the information channel serves with this technology,
// and the download's pending bit: the polling gives way to them.
bool richieste_in_attesa(int16_t tecnologia) {
  const uint16_t c = PowerSourceCommand;
  uint16_t maschera = 1u << 12;
  if (tecnologia == 1 || tecnologia == kDueTorce) maschera |= 0x7u << 5;
  if (tecnologia == 2 || tecnologia == kDueTorce) maschera |= 0x7u << 8;
  return (c & maschera) != 0;
}

void canale_stato(int16_t tecnologia) {
  if (PowerSourceReset && (AlmPowerSource1StatusRead || AlmPowerSource2StatusRead)) {
    set(AlmPowerSource1StatusRead, false);
    set(AlmPowerSource2StatusRead, false);
    rilascia(IdComandoMachineStatus);
    set(PowerSourceStatusStep, 10);
  }
  // A reset abandons a read still running.
  const int16_t passo = PowerSourceStatusStep;
  if (PowerSourceReset && (passo == 15 || passo == 30)) {
    rilascia(IdComandoMachineStatus);
    set(PowerSourceStatusStep, 10);
  }

  switch (PowerSourceStatusStep) {
    case 0:
      break;  // paused; the other channels set 10 when they finish
    case 10:
      if (!nessuna_non_trovata()) break;
      if (tecnologia == 1 || tecnologia == kDueTorce) {
        set(PowerSourceStatusBusy, true);
        set(PowerSourceStatusStep, 15);
      } else if (tecnologia == 2) {
        set(PowerSourceStatusBusy, true);
        set(PowerSourceStatusStep, 30);
      }
      break;
    case 15:
      if (leggi_stato(PowerSource1Node, PowerSource1MachineStatus, 0, AlmPowerSource1StatusRead))
        set(PowerSourceStatusStep, static_cast<int16_t>(tecnologia == kDueTorce ? 30 : 200));
      break;
    case 30:
      if (leggi_stato(PowerSource2Node, PowerSource2MachineStatus, 7, AlmPowerSource2StatusRead))
        set(PowerSourceStatusStep, 200);
      break;
    case 200:
      if (!richieste_in_attesa(tecnologia)) {
        set(PowerSourceStatusStep, 10);
      } else {
        set(PowerSourceStatusBusy, false);
        set(PowerSourceStatusStep, 0);
      }
      break;
    case -100:
      set(PowerSourceStatusStep, -110);
      break;
    case -110:
      EsitoRstChannelMachineStatus = ECAT_ResetChannel(static_cast<uint16_t>(IdComandoMachineStatus));
      if (EsitoRstChannelMachineStatus) {
        IdComandoMachineStatus = -1;
        set(PowerSourceStatusStep, 0);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void PLC_Cebora() {
  const int16_t tecnologia = TecnologiaAttiva;

  // 1. Configuration on the first call, and again once an init scan has
  // cleared the link's fields (their configured bit with them).
  if (primavolta || !PowerSource1Configured) configurazione();

  // 2. A reset with a source not found looks the sources up again.
  if (PowerSourceReset && (AlmPowerSource1NotFound || AlmPowerSource2NotFound)) {
    set(AlmPowerSource1NotFound, false);
    set(AlmPowerSource2NotFound, false);
    primavolta = true;
  }

  // 3-4. The sources found.
  if (PowerSource1Index >= 0) sorgente(kSorgente1, tecnologia);
  if (PowerSourceReset) set(PowerSource1TxBlocked, false);
  if (seconda_sorgente() && PowerSource2Index >= 0) sorgente(kSorgente2, tecnologia);
  if (PowerSourceReset) set(PowerSource2TxBlocked, false);

  // 5. The channels.
  canale_download(tecnologia);
  canale_info(tecnologia);
  canale_stato(tecnologia);
}

}  // namespace plc
