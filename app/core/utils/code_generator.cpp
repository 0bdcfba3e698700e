#include "core/utils/code_generator.h"

#include <QRandomGenerator>

namespace qiro {

Task<std::string> CodeGenerator::generateChangeCode(PendingChangeCodes& pending, std::string storeId) {
  for (;;) {
    // A code is what a customer shows to collect money, so it must not be
    // predictable from earlier codes.
    const std::string code = std::to_string(QRandomGenerator::system()->bounded(1000, 10000));
    if (!co_await pending.isPendingCode(storeId, code)) co_return code;
  }
}

}  // namespace qiro
