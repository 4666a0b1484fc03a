// Desktops (GNOME, KDE, Xfce, and every Wayland session) take idle
// inhibition from the session bus rather than from the X extension:
// org.freedesktop.ScreenSaver's Inhibit and UnInhibit, or, where only the
// desktop portal is there (a sandbox), org.freedesktop.portal.Inhibit with
// the idle flag, ended by closing the request it returns. Either service
// drops what a client holds when the client leaves the bus, so a process
// that ends without releasing leaves nothing behind.
//
// The calls wait for their answers (a second at most), so the request is in
// place when the window opens and released before the process ends.
#include "real/real_internal.h"

#include <gio/gio.h>
#include <sys/stat.h>

namespace {

constexpr int kCallTimeoutMs = 1000;
constexpr char kApplication[] = "Mozeria";
constexpr char kReason[] = "Showing the live camera mosaic";
constexpr guint32 kPortalIdleFlag = 8;

enum Holder { kNothing, kScreenSaver, kPortal };

GDBusConnection* bus = nullptr;
bool triedBus = false;
Holder holder = kNothing;
guint32 cookie = 0;               // the screen saver's
gchar* portalRequest = nullptr;   // the portal's request object

constexpr char kNoBus[] = "disabled:";  // an address no D-Bus library connects to

// Libraries that reach the session bus on their own (SDL's, for its own
// screen saver and input methods; GTK's accessibility) start a bus of their
// own (dbus-launch) when the environment names none. A program that finds no
// bus does without one: before main runs, while the process has a single
// thread and setenv is safe, a process without a bus address is given the
// bus at $XDG_RUNTIME_DIR/bus where there is one, and otherwise an address
// that every library refuses at once.
__attribute__((constructor)) void NameTheSessionBus() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return;
  gchar* found = nullptr;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    gchar* path = g_build_filename(runtime, "bus", nullptr);
    struct stat info;
    if (stat(path, &info) == 0 && S_ISSOCK(info.st_mode)) {
      gchar* escaped = g_dbus_address_escape_value(path);
      found = g_strconcat("unix:path=", escaped, nullptr);
      g_free(escaped);
    }
    g_free(path);
  }
  g_setenv("DBUS_SESSION_BUS_ADDRESS", found ? found : kNoBus, TRUE);
  g_free(found);
}

// The session bus's address as the environment gives it, or null for none.
gchar* SessionBusAddress() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address || g_str_equal(address, kNoBus)) return nullptr;
  return g_strdup(address);
}

GDBusConnection* SessionBus() {
  if (triedBus) return bus;
  triedBus = true;
  gchar* address = SessionBusAddress();
  if (!address) return nullptr;
  bus = g_dbus_connection_new_for_address_sync(
      address,
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  g_free(address);
  return bus;  // a bus that goes away later does not end the program
}

// One call and its answer of the given type; null on any error.
GVariant* Call(const char* service, const char* object, const char* interface, const char* method,
               GVariant* arguments, const char* answer) {
  return g_dbus_connection_call_sync(bus, service, object, interface, method, arguments,
                                     answer ? G_VARIANT_TYPE(answer) : nullptr,
                                     G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
}

bool Inhibit() {
  GVariant* answer = Call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                          "org.freedesktop.ScreenSaver", "Inhibit",
                          g_variant_new("(ss)", kApplication, kReason), "(u)");
  if (answer) {
    g_variant_get(answer, "(u)", &cookie);
    g_variant_unref(answer);
    holder = kScreenSaver;
    return true;
  }
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(kReason));
  answer = Call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                "org.freedesktop.portal.Inhibit", "Inhibit",
                g_variant_new("(sua{sv})", "", kPortalIdleFlag, &options), "(o)");
  if (!answer) return false;
  g_variant_get(answer, "(o)", &portalRequest);
  g_variant_unref(answer);
  holder = kPortal;
  return true;
}

void Release() {
  GVariant* answer = nullptr;
  if (holder == kScreenSaver) {
    answer = Call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                  "org.freedesktop.ScreenSaver", "UnInhibit", g_variant_new("(u)", cookie), nullptr);
  } else if (holder == kPortal) {
    answer = Call("org.freedesktop.portal.Desktop", portalRequest, "org.freedesktop.portal.Request",
                  "Close", nullptr, nullptr);
    g_free(portalRequest);
    portalRequest = nullptr;
  }
  if (answer) g_variant_unref(answer);
  holder = kNothing;
}

}  // namespace

bool real::SessionIdleInhibit(bool inhibit) {
  if (inhibit == (holder != kNothing)) return true;
  if (!SessionBus()) return !inhibit;
  if (inhibit) return Inhibit();
  Release();
  return true;
}
