/*
 * Composes queue ids by joining stored texts and record ids with underscores, so the same inputs
 * give the same id.
 */
#include "core/storage/database/sync_vocabulary.h"

namespace qiro::sync {

namespace {
constexpr std::string_view kRecordQueuePrefix = "sync_";
}  // namespace

std::string entityQueueId(EntityType type, std::string_view localId) {
  std::string id(toText(type));
  id += '_';
  id += localId;
  return id;
}

std::string recordQueueId(std::string_view recordId) {
  std::string id(kRecordQueuePrefix);
  id += recordId;
  return id;
}

std::string invoiceQueueId(Operation operation, std::string_view invoiceId) {
  // The operation takes the local id's place: Create with id "7" gives "invoice_create", then
  // "invoice_create_7".
  std::string id = entityQueueId(EntityType::Invoice, toText(operation));
  id += '_';
  id += invoiceId;
  return id;
}

}  // namespace qiro::sync
