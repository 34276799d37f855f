// Shared fields of ARETPLC, and the steps of the sequences whose step bytes
// they are.
#pragma once
#include "link/fields.h"

namespace plc {

// The part-program key sequence (PassoProgramma).
enum class PassiProgramma : uint8_t {
  Riposo = 0,
  Tasto94 = 1,              // set by no task of the library
  Avvio = 10,               // retrace off, the screen's request taken
  SelezioneProgramma = 20,  // key 0x98
  Start = 30,               // key 0xb2 once the cycle is idle
  AttesaLavoro = 40,        // until the CNC works
  AttesaFineLavoro = 50,    // until it has done; key 0x9a, retrace back
};

// The MDI command sequence (PassoComandoMdi); the screens start it at
// RichiestaMdi while it is idle.
enum class PassiComandoMdi : uint8_t {
  Riposo = 0,
  RichiestaMdi = 10,      // key 0x92
  AttesaMdi = 11,         // until the CNC is in MDI
  InvioComando = 12,      // qalcmd until it takes the line
  Avvio = 20,             // key 0xb2
  AttesaLavoro = 30,      // until the CNC works
  AttesaFineLavoro = 40,  // until it has done; key 0x91
};

// The gantry offset file: its write (PassoScritturaGantry; the screens and
// extended code 7001 set Scrittura) and its read (PassoLetturaGantry).
enum class PassiScritturaGantry : uint8_t {
  Riposo = 0,
  Scrittura = 1,  // write wanted
  Scritta = 2,    // written: the read-back starts
};
enum class PassiLetturaGantry : uint8_t {
  Riposo = 0,
  AttesaMacchina = 1,  // until the machine-on input timer runs
  Lettura = 10,        // the read requested
  AttesaLettura = 20,  // until the file service is free
  Esito = 30,          // its result
  Record = 40,         // the first record
  Conversione = 50,
  Confronto = 60,
  Errore = 220,
};

#include "ARETPLC.fields"
}  // namespace plc
