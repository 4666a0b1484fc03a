// Desktops (GNOME, KDE, Xfce, and every Wayland session) take idle
// inhibition from the session bus rather than from the X extension:
// org.freedesktop.ScreenSaver's Inhibit and UnInhibit, or, where only the
// desktop portal is there (a sandbox), org.freedesktop.portal.Inhibit with
// the idle flag, ended by closing the request it returns. Either service
// drops what a client holds when the client leaves the bus, so a process
// that ends without releasing leaves nothing behind.
//
// Nothing here makes the main thread wait on the bus but the release at the
// end, and that for kBusLimitMs at most: a thread of our own connects (within
// the limit, or there is no bus), watches who owns each service's name, and
// asks whoever owns it when the request is wanted: at once, when the service
// appears later, and again when it is replaced (a restarted service knows
// nothing of its predecessor's cookie). Each call goes to the owner's unique
// name, so what comes back is known to be that owner's, and the release goes
// to the owner that gave it, or nowhere once that owner is gone.
#include "real/real_internal.h"

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr char kApplication[] = "Mozeria";
constexpr char kReason[] = "Showing the live camera mosaic";
constexpr guint32 kPortalIdleFlag = 8;

// The services, in the order they are preferred when both are there.
enum ServiceIndex { kScreenSaver, kPortal, kServiceCount };
struct Service {
  const char* name;  // the well-known bus name
  const char* path;
  const char* interface;  // of Inhibit
  const char* answer;     // Inhibit's answer type
  std::string owner;      // its unique name; empty while nobody owns it
  bool known;             // the watch has said whether it is owned
  std::string refused;    // an owner that refused our request or did not answer it
};

// ---- Shared by the main thread and the bus thread, under `lock` ------------
std::mutex lock;
std::condition_variable settledChanged;
bool started = false;   // the bus thread runs
bool wanted = false;    // what the main thread asks for
bool settled = true;    // once released: nothing held or asked for any more
GMainContext* context = nullptr;  // the bus thread's, made before it starts

// ---- The bus thread's own ------------------------------------------------------
Service services[kServiceCount] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     "(u)", "", false, ""},
    {"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
     "org.freedesktop.portal.Inhibit", "(o)", "", false, ""}};
GDBusConnection* bus = nullptr;
bool noBus = false;  // no connection within the limit, or it failed
GCancellable* connecting = nullptr;
GSource* connectLimit = nullptr;  // the timer on connecting

struct Held {
  int service = -1;  // -1: nothing held
  std::string owner;
  guint32 cookie = 0;  // the screen saver's
  std::string request;  // the portal's request object
};
Held held;
GCancellable* asking = nullptr;  // the Inhibit whose answer is awaited
bool releasing = false;          // a release is being sent

struct Ask {
  int service;
  std::string owner;
  GCancellable* cancel;
};

void Reconcile();

void Settle() {
  std::lock_guard<std::mutex> hold(lock);
  if (wanted) return;
  settled = true;
  settledChanged.notify_all();
}

void OnInhibitAnswer(GObject*, GAsyncResult* result, gpointer data) {
  Ask* ask = static_cast<Ask*>(data);
  GVariant* answer = g_dbus_connection_call_finish(bus, result, nullptr);
  // An answer given up on (the end came first) is dropped: the service lets
  // go of what it gave when we leave the bus.
  if (ask->cancel == asking) {
    g_clear_object(&asking);
    if (answer) {
      held = Held{};
      held.service = ask->service;
      held.owner = ask->owner;
      if (ask->service == kScreenSaver) {
        g_variant_get(answer, "(u)", &held.cookie);
      } else {
        const gchar* request = nullptr;
        g_variant_get(answer, "(&o)", &request);
        held.request = request;
      }
    } else {
      services[ask->service].refused = ask->owner;
    }
  }
  if (answer) g_variant_unref(answer);
  g_object_unref(ask->cancel);
  delete ask;
  Reconcile();
}

void AskInhibit(int index) {
  const Service& s = services[index];
  GVariant* arguments;
  if (index == kScreenSaver) {
    arguments = g_variant_new("(ss)", kApplication, kReason);
  } else {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(kReason));
    arguments = g_variant_new("(sua{sv})", "", kPortalIdleFlag, &options);
  }
  asking = g_cancellable_new();
  Ask* ask = new Ask{index, s.owner, G_CANCELLABLE(g_object_ref(asking))};
  g_dbus_connection_call(bus, s.owner.c_str(), s.path, s.interface, "Inhibit", arguments,
                         G_VARIANT_TYPE(s.answer), G_DBUS_CALL_FLAGS_NONE, real::kBusLimitMs,
                         asking, OnInhibitAnswer, ask);
}

void OnReleaseSent(GObject*, GAsyncResult* result, gpointer) {
  g_dbus_connection_flush_finish(bus, result, nullptr);
  releasing = false;
  Reconcile();
}

// Sent without waiting for an answer (there is nothing to do about a refusal),
// to the owner that holds the request; the end waits only until it is out.
void Release() {
  const Service& s = services[held.service];
  GDBusMessage* message;
  if (held.service == kScreenSaver) {
    message = g_dbus_message_new_method_call(held.owner.c_str(), s.path, s.interface, "UnInhibit");
    g_dbus_message_set_body(message, g_variant_new("(u)", held.cookie));
  } else {
    message = g_dbus_message_new_method_call(held.owner.c_str(), held.request.c_str(),
                                             "org.freedesktop.portal.Request", "Close");
  }
  g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
  g_dbus_connection_send_message(bus, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
  g_object_unref(message);
  held = Held{};
  releasing = true;
  g_dbus_connection_flush(bus, nullptr, OnReleaseSent, nullptr);
}

// Brings what the services hold in line with what is wanted, after anything
// changed: the wish, an owner, an answer, a release sent.
void Reconcile() {
  bool want;
  {
    std::lock_guard<std::mutex> hold(lock);
    want = wanted;
  }
  if (!bus) {
    // Nothing is held before the connection is made: a release is done.
    if (noBus || !want) Settle();
    return;  // still connecting: the connection's end comes back here
  }
  if (releasing) return;
  // A service that went away let go of what it held with it.
  if (held.service >= 0 && services[held.service].owner != held.owner) held = Held{};
  if (!want) {
    if (asking) {
      g_cancellable_cancel(asking);
      g_clear_object(&asking);
    }
    if (held.service >= 0)
      Release();
    else
      Settle();
    return;
  }
  if (held.service >= 0 || asking) return;
  // The first word on every service comes before any choice, so that the
  // screen saver is the one asked when both are there.
  for (const Service& s : services)
    if (!s.known) return;
  for (int i = 0; i < kServiceCount; ++i)
    if (!services[i].owner.empty() && services[i].owner != services[i].refused) {
      AskInhibit(i);
      return;
    }
}

void OnAppeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
  Service* s = static_cast<Service*>(data);
  s->owner = owner;
  s->known = true;
  Reconcile();
}

void OnVanished(GDBusConnection*, const gchar*, gpointer data) {
  Service* s = static_cast<Service*>(data);
  s->owner.clear();
  s->known = true;
  Reconcile();
}

void OnConnected(GObject*, GAsyncResult* result, gpointer) {
  GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, nullptr);
  g_clear_object(&connecting);
  if (connectLimit) g_source_destroy(connectLimit);
  g_clear_pointer(&connectLimit, g_source_unref);
  if (!connection || noBus) {
    if (connection) g_object_unref(connection);
    noBus = true;
    Reconcile();
    return;
  }
  bus = connection;  // a bus that goes away later does not end the program
  for (Service& s : services)
    g_bus_watch_name_on_connection(bus, s.name, G_BUS_NAME_WATCHER_FLAGS_NONE, OnAppeared,
                                   OnVanished, &s, nullptr);
  Reconcile();
}

gboolean OnConnectLimit(gpointer) {
  g_clear_pointer(&connectLimit, g_source_unref);
  noBus = true;  // treated as no bus from now on, whatever comes later
  g_cancellable_cancel(connecting);
  Reconcile();
  return G_SOURCE_REMOVE;
}

gboolean OnWanted(gpointer) {
  Reconcile();
  return G_SOURCE_REMOVE;
}

// Never ends: the process may end while it waits.
void RunBusThread(gchar* address) {
  g_main_context_push_thread_default(context);
  connecting = g_cancellable_new();
  g_dbus_connection_new_for_address(
      address,
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, connecting, OnConnected, nullptr);
  g_free(address);
  connectLimit = g_timeout_source_new(real::kBusLimitMs);
  g_source_set_callback(connectLimit, OnConnectLimit, nullptr, nullptr);
  g_source_attach(connectLimit, context);
  for (;;) g_main_context_iteration(context, TRUE);
}

}  // namespace

bool real::SessionIdleInhibit(bool inhibit) {
  std::unique_lock<std::mutex> hold(lock);
  if (inhibit == wanted) return true;
  if (!started) {
    if (!inhibit) return true;
    gchar* address = real::SessionBusAddress();
    if (!address) return false;
    context = g_main_context_new();
    std::thread(RunBusThread, address).detach();
    started = true;
  }
  wanted = inhibit;
  if (!inhibit) settled = false;
  GMainContext* busContext = context;
  hold.unlock();
  g_main_context_invoke(busContext, OnWanted, nullptr);
  if (inhibit) return true;
  hold.lock();
  settledChanged.wait_for(hold, std::chrono::milliseconds(real::kBusLimitMs),
                          [] { return settled; });
  return true;
}
