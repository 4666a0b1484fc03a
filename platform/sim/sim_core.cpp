#include "sim/sim.h"

#include <cstdio>
#include <cstring>

namespace sim {
namespace {

constexpr int kRecordCapacity = 1 << 16;
Call record[kRecordCapacity];
int recordCount = 0;

constexpr int kFailCapacity = 64;
struct FailSwitch {
  const char* name;
  int times;  // -1 forever, otherwise calls left to fail
  uint32_t error;  // the last error a failure leaves
};
FailSwitch failSwitches[kFailCapacity];
int failCount = 0;

constexpr int kErrorTextCapacity = 8;
struct ErrorTextEntry {
  uint32_t code;
  char text[160];
};
ErrorTextEntry errorTexts[kErrorTextCapacity];
int errorTextCount = 0;

FailSwitch* FindSwitch(const char* name) {
  for (int i = 0; i < failCount; ++i)
    if (std::strcmp(failSwitches[i].name, name) == 0) return &failSwitches[i];
  return nullptr;
}

// The switch for `name`, made (not failing) if there is none yet.
FailSwitch* SwitchFor(const char* name) {
  if (FailSwitch* s = FindSwitch(name)) return s;
  if (failCount == kFailCapacity) return nullptr;
  failSwitches[failCount] = FailSwitch{name, 0, 0};
  return &failSwitches[failCount++];
}

}  // namespace

void Reset() {
  recordCount = 0;
  failCount = 0;
  errorTextCount = 0;
}

void Record(const char* name, int64_t a, int64_t b) {
  if (recordCount == kRecordCapacity) return;
  record[recordCount++] = Call{name, a, b};
}

int CallCount() { return recordCount; }
const Call& CallAt(int i) { return record[i]; }

std::vector<std::string> CallNames() {
  std::vector<std::string> names;
  for (int i = 0; i < recordCount; ++i) names.emplace_back(record[i].name);
  return names;
}

int CountOf(const char* name) {
  int n = 0;
  for (int i = 0; i < recordCount; ++i) n += std::strcmp(record[i].name, name) == 0;
  return n;
}

void Fail(const char* name, int times) {
  if (FailSwitch* s = SwitchFor(name)) s->times = times;
}

void Succeed(const char* name) {
  if (FailSwitch* s = FindSwitch(name)) s->times = 0;
}

void SetFailureError(const char* name, uint32_t code) {
  if (FailSwitch* s = SwitchFor(name)) s->error = code;
}

uint32_t FailureError(const char* name) {
  const FailSwitch* s = FindSwitch(name);
  return s ? s->error : 0;
}

void SetErrorText(uint32_t code, const char* text) {
  ErrorTextEntry* entry = nullptr;
  for (int i = 0; i < errorTextCount && !entry; ++i)
    if (errorTexts[i].code == code) entry = &errorTexts[i];
  if (!entry && errorTextCount < kErrorTextCapacity) entry = &errorTexts[errorTextCount++];
  if (!entry) return;
  entry->code = code;
  std::snprintf(entry->text, sizeof entry->text, "%s", text);
}

const char* ErrorText(uint32_t code) {
  for (int i = 0; i < errorTextCount; ++i)
    if (errorTexts[i].code == code) return errorTexts[i].text;
  return nullptr;
}

bool ShouldFail(const char* name) {
  FailSwitch* s = FindSwitch(name);
  if (!s || s->times == 0) return false;
  if (s->times > 0) --s->times;
  return true;
}

}  // namespace sim
