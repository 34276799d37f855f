#include "host.h"

#include <cmath>
#include <random>
#include <stdexcept>

#include "function_table.h"
#include "link/banks.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_PLCINI.h"
#include "shared/N_VISPLC.h"

namespace host {

namespace fs = std::filesystem;

namespace {
Host* g_current = nullptr;

fs::path fresh_sandbox() {
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() / ("plc-sandbox-" + std::to_string(rd()));
    if (fs::create_directory(p)) return p;
  }
}
}  // namespace

Host* Host::current() { return g_current; }
void Host::make_current() { g_current = this; }

Host::Host(Options options) : options_(std::move(options)), shm_(options_.misalign) {
  if (options_.sandbox.empty()) {
    sandbox_ = fresh_sandbox();
    own_sandbox_ = true;
  } else {
    sandbox_ = options_.sandbox;
    fs::create_directories(sandbox_);
  }
  table_ = make_function_table();
  install_services();
}

Host::~Host() {
  library_.reset();
  if (g_current == this) g_current = nullptr;
  if (own_sandbox_) {
    std::error_code ec;
    fs::remove_all(sandbox_, ec);
  }
}

int Host::bind() {
  library_.reset();
  library_ = std::make_unique<Library>(options_.library.empty() ? Library::default_path()
                                                                : fs::path(options_.library));
  g_current = this;
  bound_at_scan_ = scan_count_;
  return library_->init_ref(shm_.base(), table_.data());
}

int Host::scan() {
  begin_scan();
  const int r = lnk_qal();
  end_scan();
  return r;
}

void Host::begin_scan() {
  g_current = this;
  before_scan();
}

void Host::end_scan() { after_scan(); }

void Host::scans(int n) {
  for (int i = 0; i < n; ++i) scan();
}

void Host::run_for(double seconds) {
  const int64_t end = now_us_ + static_cast<int64_t>(std::llround(seconds * 1e6));
  while (now_us_ < end) scan();
}

double Host::var(int n) const { return shm_.get(plc::Double{plc::Area::N_VERRE, 8u * static_cast<uint32_t>(n)}); }
void Host::set_var(int n, double v) { shm_.set(plc::Double{plc::Area::N_VERRE, 8u * static_cast<uint32_t>(n)}, v); }

void Host::force(const FieldRef& f, double v, int64_t scans) {
  release(f);
  forced_.push_back({f, v, scans < 0 ? 0 : scans});
  f.write(shm_, v);
}

void Host::release(const FieldRef& f) {
  std::erase_if(forced_, [&f](const Forced& x) { return x.field.same_place(f); });
}

std::vector<Call> Host::calls_named(const std::string& name) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (name == c.name) out.push_back(c);
  return out;
}

size_t Host::count(const std::string& name) const {
  size_t n = 0;
  for (const Call& c : calls_) n += name == c.name;
  return n;
}

void Host::on(const std::string& name, Handler h) {
  const int s = slot_of(name);
  if (s < 0) throw std::invalid_argument("no host service named " + name);
  handlers_[s] = std::move(h);
}

void Host::answer(const std::string& name, int64_t result) {
  on(name, [result](const Call&) { return Reply{result, static_cast<double>(result), nullptr}; });
}

void Host::reset_service(const std::string& name) { handlers_.erase(slot_of(name)); }

Reply Host::dispatch(Call&& call) {
  call.scan = scan_count_;
  calls_.push_back(std::move(call));
  const Call& c = calls_.back();
  if (auto h = handlers_.find(c.slot); h != handlers_.end()) return h->second(c);
  if (auto b = builtins_.find(c.slot); b != builtins_.end()) return b->second(c);
  return {};
}

void Host::set_preset(int t, double s) {
  if (t < 0 || t >= 128) return;
  presets_[t] = s;
  preset_us_[t] = std::isfinite(s) && s > 0 ? static_cast<int64_t>(std::llround(std::fmin(s, 1e9) * 1e6)) : 0;
  preset_loaded_[t] = true;
}

double Host::first_bank_preset(int t) const {
  auto it = first_bank_.find(t);
  return it == first_bank_.end() ? 0 : it->second;
}

void Host::cnc_key(int16_t code, int scans) {
  cnc_key_code_ = code;
  cnc_key_scans_ = scans < 1 ? 1 : scans;
}

void Host::function_a(uint8_t code, int16_t parameter, int scans) {
  set(plc::CodiceFunzione, code);
  set(plc::ParametroFunzione, parameter);
  fa_scans_ = scans < 0 ? 0 : scans;
}
void Host::release_function_a() {
  fa_scans_ = -1;
  set(plc::StrobeFunzione, false);
}
void Host::function_b(uint16_t code, int scans) {
  set(plc::CodiceFunzioneEstesa, code);
  fb_scans_ = scans < 0 ? 0 : scans;
}
void Host::release_function_b() {
  fb_scans_ = -1;
  set(plc::StrobeFunzioneEstesa, false);
}

void Host::before_scan() {
  const uint64_t since_bind = scan_count_ - bound_at_scan_;
  set(plc::PrimoCiclo, static_cast<uint8_t>(since_bind < static_cast<uint64_t>(options_.init_scans) ? 1 : 0));
  const int64_t prev = now_us_ - options_.scan_period_us;
  set(plc::SecondPulse, scan_count_ > 0 && now_us_ / 1000000 != (prev < 0 ? -1 : prev / 1000000));
  set(plc::TastieraCncPronta, keyboard_ready);
  set(plc::TastoCncPremuto, cnc_key_scans_ > 0);
  if (cnc_key_scans_ > 0) set(plc::CodiceTastoCnc, cnc_key_code_);
  if (fa_scans_ >= 0) set(plc::StrobeFunzione, true);
  if (fb_scans_ >= 0) set(plc::StrobeFunzioneEstesa, true);
  fill_time_block();
  for (const Forced& x : forced_) x.field.write(shm_, x.value);
  if (on_scan_start) on_scan_start();
}

void Host::after_scan() {
  update_timers();
  update_mailbox();
  complete_io();
  if (cnc_key_scans_ > 0) --cnc_key_scans_;
  if (fa_scans_ > 0 && --fa_scans_ == 0) release_function_a();
  if (fb_scans_ > 0 && --fb_scans_ == 0) release_function_b();
  for (auto it = programs_running.begin(); it != programs_running.end();)
    it = --it->second <= 0 ? programs_running.erase(it) : std::next(it);
  std::erase_if(forced_, [this](Forced& x) {
    if (x.scans_left == 0 || --x.scans_left > 0) return false;
    x.field.write(shm_, 0);
    return true;
  });
  now_us_ += options_.scan_period_us;
  ++scan_count_;
}

// On-delay and off-delay of the PLC timer bank. A run bit first seen set
// after scan k started at the time of scan k; the done bit is set for the
// next scan once the preset has elapsed by then. The off-delay output follows
// the run bit up and stays for the preset after it drops.
void Host::update_timers() {
  const int64_t next = now_us_ + options_.scan_period_us;
  uint8_t* d = shm_.area(plc::Area::DATI_PLC);
  // A bank word holds sixteen timers, and the done and off-delay words are
  // the host's alone: each is worked out whole and stored once. A timer that
  // neither runs, nor ran on the last scan, nor holds its off-delay output
  // has both bits clear.
  for (unsigned w = 0; w < plc::kTimerCount / 16; ++w) {
    const uint16_t run = plc::bytes::load16(d + plc::kTimerRunBank + 2 * w);
    uint16_t done = 0, off = 0;
    for (unsigned busy = run | was_running_[w] | off_out_[w]; busy != 0; busy &= busy - 1) {
      const unsigned b = static_cast<unsigned>(__builtin_ctz(busy));
      const unsigned t = 16 * w + b;
      const bool running = (run >> b) & 1u, was = (was_running_[w] >> b) & 1u, was_off = (off_out_[w] >> b) & 1u;
      if (running && !was) run_since_[t] = now_us_;
      if (!running && was) off_since_[t] = now_us_;
      if (running && next - run_since_[t] >= preset_us_[t]) done = static_cast<uint16_t>(done | 1u << b);
      if (running || (was_off && next - off_since_[t] < preset_us_[t])) off = static_cast<uint16_t>(off | 1u << b);
    }
    was_running_[w] = run;
    off_out_[w] = off;
    plc::bytes::store16(d + plc::kTimerDoneBank + 2 * w, done);
    plc::bytes::store16(d + plc::kTimerOffDelayBank + 2 * w, off);
  }
}

// The host takes a posted key while its keyboard is ready, and lets go of it
// when the request is withdrawn.
void Host::update_mailbox() {
  const bool request = get(plc::RichiestaTasto);
  if (!request) {
    set(plc::TastoOccupato, false);
  } else if (keyboard_ready && take_keys && !get(plc::TastoOccupato)) {
    set(plc::TastoOccupato, true);
    keys_taken.push_back(get(plc::CodiceTasto));
  }
}

}  // namespace host
