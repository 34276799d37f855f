/*
 * Runs the scans around the library and routes its service calls. Peripherals attach themselves
 * and register built-in handlers as they are constructed; bind then loads the library and hands it
 * shared memory and the table. A scan runs the peripherals, writes the forced fields, calls the
 * library, and runs the peripherals again before the clock moves.
 */
#include "host.h"

#include <cmath>
#include <stdexcept>

#include "function_table.h"

namespace host {

namespace fs = std::filesystem;

namespace {
Host* g_current = nullptr;
}  // namespace

Peripheral::Peripheral(Host& host) : host_(host) { host.attach(*this); }

void Peripheral::serve(const char* name, Handler handler) {
  const int s = slot_of(name);
  if (s < 0) throw std::logic_error(std::string("no host service named ") + name);
  host_.builtins_[s] = std::move(handler);
}

Host* Host::current() { return g_current; }
void Host::make_current() { g_current = this; }

Host::Host(Options options)
    : options_(std::move(options)), shm_(options_.misalign), table_(make_function_table()) {}

Host::~Host() {
  library_.reset();
  if (g_current == this) g_current = nullptr;
}

int Host::bind() {
  library_.reset();
  library_ = std::make_unique<Library>(options_.library.empty() ? Library::default_path()
                                                                : fs::path(options_.library));
  // Set before init_ref, since the table's slots find their host through current(): a call made
  // during the binding reaches this one.
  g_current = this;
  clock.restart_init_scans();
  drives.on_bind();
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
  // The last scan may run past the end: with 10 ms scans, 0.025 s is 25000 us and takes three.
  const int64_t end = clock.now_us() + static_cast<int64_t>(std::llround(seconds * 1e6));
  while (clock.now_us() < end) scan();
}

double Host::var(int n) const { return shm_.get(plc::Double{plc::Area::N_VERRE, 8u * static_cast<uint32_t>(n)}); }
void Host::set_var(int n, double v) { shm_.set(plc::Double{plc::Area::N_VERRE, 8u * static_cast<uint32_t>(n)}, v); }

void Host::force(const FieldRef& f, double v, int64_t scans) {
  // Drops an earlier force of the same place, so the new value and scan count replace it.
  release(f);
  forced_.push_back({f, v, scans < 0 ? 0 : scans});
  f.write(shm_, v);
}

void Host::release(const FieldRef& f) {
  std::erase_if(forced_, [&f](const Forced& x) { return x.field.same_place(f); });
}

void Host::on(const std::string& name, Handler h) {
  const int s = slot_of(name);
  if (s < 0) throw std::invalid_argument("no host service named " + name);
  handlers_[s] = std::move(h);
}

void Host::answer(const std::string& name, int64_t result) {
  on(name, [result](const Call&) { return reply(result); });
}

Reply Host::dispatch(const Call& c) {
  // An empty handler tests false, so the call falls to the built-in one, and with neither to a
  // default Reply.
  if (const Handler& h = handlers_[c.slot]) return h(c);
  if (const Handler& b = builtins_[c.slot]) return b(c);
  return {};
}

void Host::before_scan() {
  for (Peripheral* p : peripherals_) p->before_scan();
  for (const Forced& x : forced_) x.field.write(shm_, x.value);
  if (on_scan_start) on_scan_start();
}

void Host::after_scan() {
  for (Peripheral* p : peripherals_) p->after_scan();
  std::erase_if(forced_, [this](Forced& x) {
    // With scans = 2 the count drops to 1 and the force stays, then to 0 and the field is cleared;
    // a count that starts at 0 never runs out.
    if (x.scans_left == 0 || --x.scans_left > 0) return false;
    x.field.write(shm_, 0);
    return true;
  });
  clock.advance();
}

}  // namespace host
