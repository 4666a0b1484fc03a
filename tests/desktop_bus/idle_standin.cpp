// Stand-ins for the desktop's idle inhibition services on a private session
// bus: org.freedesktop.ScreenSaver and the portal's org.freedesktop.portal.Inhibit.
// Each call is written to the log, one line each, followed by "held N", the
// number of inhibitions held. Like the real services, an inhibition is
// dropped when the client that made it leaves the bus.
//   idle_standin [--cookies-from N] [--silent Inhibit|UnInhibit] <log file>
//                [screensaver] [portal]
// The screen saver's cookies count from N (1 unless told), so that a service
// started again gives other cookies than the one before. With --silent that
// screen saver call is taken (and logged with "(not answered)") but never
// answered, as by a service that hangs; when its caller leaves the bus,
// "caller left N ms after the unanswered <call>" follows.
// Writes "ready" once its names are owned; ends on SIGTERM.
#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kScreenSaverXml[] =
    "<node><interface name='org.freedesktop.ScreenSaver'>"
    "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='u' direction='out'/></method>"
    "<method name='UnInhibit'><arg type='u' direction='in'/></method>"
    "</interface></node>";
const char kPortalXml[] =
    "<node><interface name='org.freedesktop.portal.Inhibit'>"
    "<method name='Inhibit'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
    "</interface></node>";
const char kRequestXml[] =
    "<node><interface name='org.freedesktop.portal.Request'><method name='Close'/></interface></node>";

struct Held {
  std::string client;   // the caller's unique name
  guint32 cookie;       // the screen saver's, or 0
  std::string request;  // the portal's request object, or empty
  guint registration;   // of the request object
  guint watch;          // of the client's name
};

FILE* logFile = nullptr;
GDBusConnection* bus = nullptr;
GDBusNodeInfo* requestInfo = nullptr;
std::vector<Held> held;
guint32 nextCookie = 1;
int nextToken = 1;
int namesWanted = 0;
std::string silentCall;  // the screen saver call never answered, if any

// An unanswered call: kept, so that its caller waits, until the caller leaves.
struct Unanswered {
  std::string call;
  gint64 since;  // monotonic microseconds
  GDBusMethodInvocation* invocation;
};

void Log(const std::string& line) {
  std::fprintf(logFile, "%s\n", line.c_str());
  std::fflush(logFile);
}

void LogHeld() { Log("held " + std::to_string(held.size())); }

void Drop(size_t index) {
  if (held[index].registration) g_dbus_connection_unregister_object(bus, held[index].registration);
  g_bus_unwatch_name(held[index].watch);
  held.erase(held.begin() + (long)index);
}

void OnClientVanished(GDBusConnection*, const gchar* name, gpointer) {
  bool any = false;
  for (size_t i = held.size(); i-- > 0;)
    if (held[i].client == name) {
      Log(held[i].request.empty() ? "client left: dropped cookie " + std::to_string(held[i].cookie)
                                  : "client left: dropped " + held[i].request);
      Drop(i);
      any = true;
    }
  if (any) LogHeld();
}

guint WatchClient(const gchar* client) {
  return g_bus_watch_name_on_connection(bus, client, G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
                                        OnClientVanished, nullptr, nullptr);
}

void OnCallerVanished(GDBusConnection*, const gchar*, gpointer data) {
  Unanswered* u = static_cast<Unanswered*>(data);
  Log("caller left " + std::to_string((g_get_monotonic_time() - u->since) / 1000) +
      " ms after the unanswered " + u->call);
}

// Takes the call without answering it, if it is the one to stay silent on.
bool LeaveUnanswered(const gchar* sender, const char* call, GDBusMethodInvocation* invocation) {
  if (silentCall != call) return false;
  auto* u = new Unanswered{call, g_get_monotonic_time(), invocation};
  g_bus_watch_name_on_connection(bus, sender, G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
                                 OnCallerVanished, u, nullptr);
  return true;  // never freed: the stand-in ends soon after
}

void OnRequestCall(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                   const gchar* method, GVariant*, GDBusMethodInvocation* invocation, gpointer) {
  if (std::strcmp(method, "Close") == 0) {
    Log(std::string("Request.Close ") + path);
    for (size_t i = 0; i < held.size(); ++i)
      if (held[i].request == path) {
        Drop(i);
        break;
      }
    LogHeld();
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

const GDBusInterfaceVTable kRequestTable = {OnRequestCall, nullptr, nullptr, {}};

void OnScreenSaverCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                       const gchar* method, GVariant* arguments, GDBusMethodInvocation* invocation,
                       gpointer) {
  if (std::strcmp(method, "Inhibit") == 0) {
    const gchar *application, *reason;
    g_variant_get(arguments, "(&s&s)", &application, &reason);
    guint32 cookie = nextCookie++;
    held.push_back(Held{sender, cookie, "", 0, WatchClient(sender)});
    const bool silent = LeaveUnanswered(sender, "Inhibit", invocation);
    Log(std::string("ScreenSaver.Inhibit \"") + application + "\" \"" + reason + "\" -> " +
        std::to_string(cookie) + (silent ? " (not answered)" : ""));
    LogHeld();
    if (!silent) g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", cookie));
    return;
  }
  guint32 cookie;
  g_variant_get(arguments, "(u)", &cookie);
  const bool silent = LeaveUnanswered(sender, "UnInhibit", invocation);
  Log("ScreenSaver.UnInhibit " + std::to_string(cookie) + (silent ? " (not answered)" : ""));
  for (size_t i = 0; i < held.size(); ++i)
    if (held[i].cookie == cookie && held[i].client == sender) {
      Drop(i);
      break;
    }
  LogHeld();
  if (!silent) g_dbus_method_invocation_return_value(invocation, nullptr);
}

void OnPortalCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                  GVariant* arguments, GDBusMethodInvocation* invocation, gpointer) {
  const gchar* window;
  guint32 flags;
  GVariant* options;
  g_variant_get(arguments, "(&su@a{sv})", &window, &flags, &options);
  const gchar* reason = "";
  g_variant_lookup(options, "reason", "&s", &reason);
  // The request's object, named after the caller as the portal names it.
  std::string caller = sender + 1;
  for (char& c : caller)
    if (c == '.') c = '_';
  std::string path = "/org/freedesktop/portal/desktop/request/" + caller + "/t" +
                     std::to_string(nextToken++);
  guint registration = g_dbus_connection_register_object(
      bus, path.c_str(), requestInfo->interfaces[0], &kRequestTable, nullptr, nullptr, nullptr);
  held.push_back(Held{sender, 0, path, registration, WatchClient(sender)});
  Log(std::string("Portal.Inhibit \"") + window + "\" " + std::to_string(flags) + " \"" + reason +
      "\" -> " + path);
  LogHeld();
  g_variant_unref(options);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
}

const GDBusInterfaceVTable kScreenSaverTable = {OnScreenSaverCall, nullptr, nullptr, {}};
const GDBusInterfaceVTable kPortalTable = {OnPortalCall, nullptr, nullptr, {}};

void OnNameAcquired(GDBusConnection*, const gchar*, gpointer) {
  if (--namesWanted == 0) Log("ready");
}

void OnNameLost(GDBusConnection*, const gchar* name, gpointer) {
  std::fprintf(stderr, "idle_standin: could not own %s\n", name);
  std::exit(2);
}

void Serve(const char* xml, const char* name, const char* path, const GDBusInterfaceVTable* table) {
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, nullptr);
  g_dbus_connection_register_object(bus, path, info->interfaces[0], table, nullptr, nullptr, nullptr);
  ++namesWanted;
  g_bus_own_name_on_connection(bus, name, G_BUS_NAME_OWNER_FLAGS_NONE, OnNameAcquired, OnNameLost,
                               nullptr, nullptr);
}

gboolean OnTerminate(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  for (; argc > 2 && std::strncmp(argv[1], "--", 2) == 0; argc -= 2, argv += 2) {
    if (std::strcmp(argv[1], "--cookies-from") == 0)
      nextCookie = (guint32)std::strtoul(argv[2], nullptr, 10);
    else if (std::strcmp(argv[1], "--silent") == 0)
      silentCall = argv[2];
    else
      argc = 0;
  }
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: idle_standin [--cookies-from N] [--silent Inhibit|UnInhibit] <log file>"
                 " [screensaver] [portal]\n");
    return 2;
  }
  logFile = std::fopen(argv[1], "a");
  bus = logFile ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr) : nullptr;
  if (!bus) {
    std::fprintf(stderr, "idle_standin: no log file or no session bus\n");
    return 2;
  }
  requestInfo = g_dbus_node_info_new_for_xml(kRequestXml, nullptr);
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "screensaver") == 0)
      Serve(kScreenSaverXml, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
            &kScreenSaverTable);
    else if (std::strcmp(argv[i], "portal") == 0)
      Serve(kPortalXml, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
            &kPortalTable);
  }
  if (namesWanted == 0) Log("ready");
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGTERM, OnTerminate, loop);
  g_main_loop_run(loop);
  return 0;
}
