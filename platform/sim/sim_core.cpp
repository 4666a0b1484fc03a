#include "sim/sim.h"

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
};
FailSwitch failSwitches[kFailCapacity];
int failCount = 0;

FailSwitch* FindSwitch(const char* name) {
  for (int i = 0; i < failCount; ++i)
    if (std::strcmp(failSwitches[i].name, name) == 0) return &failSwitches[i];
  return nullptr;
}

}  // namespace

void Reset() {
  recordCount = 0;
  failCount = 0;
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
  if (FailSwitch* s = FindSwitch(name)) {
    s->times = times;
  } else if (failCount < kFailCapacity) {
    failSwitches[failCount++] = FailSwitch{name, times};
  }
}

void Succeed(const char* name) {
  if (FailSwitch* s = FindSwitch(name)) s->times = 0;
}

bool ShouldFail(const char* name) {
  FailSwitch* s = FindSwitch(name);
  if (!s || s->times == 0) return false;
  if (s->times > 0) --s->times;
  return true;
}

}  // namespace sim
