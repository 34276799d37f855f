#include "height_maps.h"

#include "link/stfunplc.h"
#include "link/tasks.h"

namespace plc {

namespace {

// Copies a text after `n` characters of `a`, cut to fit and terminated;
// returns the new length.
size_t accoda(char* a, size_t n, const char* testo) {
  for (size_t i = 0; n + 1 < kTestoMappa && testo[i] != 0; ++i) a[n++] = testo[i];
  a[n] = 0;
  return n;
}

}  // namespace

bool nome_file_mappa(const NomeFileMappa& f, double numero) {
  if (!numero_mappa_valido(numero)) return false;
  char testo[kTestoMappa] = {};
  // -0.0 is map 0, written without a sign.
  _dtoa(numero + 0.0, 300, 0, testo);
  testo[kTestoMappa - 1] = 0;
  PLC_Left_Cut(testo);
  if (testo[0] == 0) return false;
  accoda(f.numero, 0, testo);
  accoda(f.appo, 0, f.numero);
  accoda(f.nome, accoda(f.nome, 0, f.percorso), f.appo);
  return true;
}

}  // namespace plc
