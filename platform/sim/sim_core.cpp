/*
 * Keeps the record of platform calls and the table of failure switches behind one mutex. A
 * simulated call records its name and then asks ShouldFail, which uses up one of the failures set
 * by Fail; tests read the record back afterwards. Reset empties both tables and then has the core
 * and each simulated area reset themselves, while error texts are passed on to the core.
 */
#include "sim/sim.h"

#include <cstring>
#include <mutex>

#include "core/core.h"
#include "sim_internal.h"

namespace sim {
namespace {

// Guards the record and the switches: the camera's threads call in too.
std::mutex lock;

constexpr int kRecordCapacity = 1 << 16;
Call record[kRecordCapacity];
int recordCount = 0;

constexpr int kFailCapacity = 64;
// The name pointer is kept, not a copy, so the string must live as long as the switch; literals
// do.
struct FailSwitch {
  const char* name;
  int times;  // -1 forever, otherwise calls left to fail
  uint32_t error;  // the last error a failure leaves
};
FailSwitch failSwitches[kFailCapacity];
int failCount = 0;

// Under the lock, as are the two below.
FailSwitch* FindSwitch(const char* name) {
  for (int i = 0; i < failCount; ++i)
    if (std::strcmp(failSwitches[i].name, name) == 0) return &failSwitches[i];
  return nullptr;
}

// The switch for `name`, made (not failing) if there is none yet.
FailSwitch* SwitchFor(const char* name) {
  // One entry holds both the failure count and the error code, so Fail and SetFailureError can
  // come in either order. With the table full the result is null and the caller's setting is
  // dropped.
  if (FailSwitch* s = FindSwitch(name)) return s;
  if (failCount == kFailCapacity) return nullptr;
  failSwitches[failCount] = FailSwitch{name, 0, 0};
  return &failSwitches[failCount++];
}

}  // namespace

void Reset() {
  {
    // The lock is held for the two counters only. The mutex is not recursive, so a reset below
    // that recorded a call would deadlock if it were still held.
    std::lock_guard<std::mutex> hold(lock);
    recordCount = 0;
    failCount = 0;
  }
  core::ForgetErrorTexts();
  core::ForgetConsoleHandlers();
  internal::ResetDisplay();
  internal::ResetCamera();
  internal::ResetKeyboard();
  internal::ResetLauncher();
  internal::ResetVideoOut();
}

void ClearRecord() {
  std::lock_guard<std::mutex> hold(lock);
  recordCount = 0;
}

void Record(const char* name, int64_t a, int64_t b) {
  std::lock_guard<std::mutex> hold(lock);
  if (recordCount == kRecordCapacity) return;
  record[recordCount++] = Call{name, a, b};
}

int CallCount() {
  std::lock_guard<std::mutex> hold(lock);
  return recordCount;
}

const Call& CallAt(int i) {
  std::lock_guard<std::mutex> hold(lock);
  // The index is not checked and must be below CallCount(). The reference points into the record
  // itself, so the entry can be overwritten once the record is cleared and filled again.
  return record[i];
}

std::vector<std::string> CallNames() {
  std::lock_guard<std::mutex> hold(lock);
  std::vector<std::string> names;
  for (int i = 0; i < recordCount; ++i) names.emplace_back(record[i].name);
  return names;
}

int CountOf(const char* name) {
  std::lock_guard<std::mutex> hold(lock);
  int n = 0;
  for (int i = 0; i < recordCount; ++i) n += std::strcmp(record[i].name, name) == 0;
  return n;
}

void Fail(const char* name, int times) {
  std::lock_guard<std::mutex> hold(lock);
  if (FailSwitch* s = SwitchFor(name)) s->times = times;
}

void Succeed(const char* name) {
  std::lock_guard<std::mutex> hold(lock);
  // The entry stays in the table and keeps its error code.
  if (FailSwitch* s = FindSwitch(name)) s->times = 0;
}

void SetFailureError(const char* name, uint32_t code) {
  std::lock_guard<std::mutex> hold(lock);
  if (FailSwitch* s = SwitchFor(name)) s->error = code;
}

uint32_t FailureError(const char* name) {
  std::lock_guard<std::mutex> hold(lock);
  const FailSwitch* s = FindSwitch(name);
  return s ? s->error : 0;
}

void SetErrorText(uint32_t code, const char* text) { core::SetErrorText(code, text); }
const char* ErrorText(uint32_t code) { return core::ErrorText(code); }

bool ShouldFail(const char* name) {
  std::lock_guard<std::mutex> hold(lock);
  FailSwitch* s = FindSwitch(name);
  if (!s || s->times == 0) return false;
  // After Fail(name, 2) the count goes 2, 1, 0: two calls fail and the third succeeds. A negative
  // count is not lowered, so it fails until changed.
  if (s->times > 0) --s->times;
  return true;
}

}  // namespace sim
