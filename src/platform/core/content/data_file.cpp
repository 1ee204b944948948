/*
 * Builds the context that field codecs read with and makes the checks that need no knowledge of
 * the record type. The templates in the header call these helpers before and around compiling the
 * fields. A failed check leaves through context.Fail as a ContentError, which those templates turn
 * into a result.
 */
#include "platform/core/content/data_file.h"

#include "platform/core/content/asset_library.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"

namespace engine {

FieldContext DataFileContext(std::string file, AssetLibrary* assets) {
  FieldContext context;
  context.file = std::move(file);
  context.assets = assets;
  // Without assets the registry is null too, so enumeration and record fields, whose codecs
  // dereference it, cannot be read.
  context.registry = assets ? &assets->registry() : nullptr;
  return context;
}

Result<Json> ReadDataFile(AssetLibrary& assets, const std::string& file) { return assets.ReadJson(file); }

void LogErrors(const std::vector<Error>& errors) {
  for (const Error& error : errors) Log::Error(error.message());
}

namespace data_file_detail {

void CheckListDocument(const Json& document, const FieldContext& context, const std::string& listKey) {
  if (!document.is_object()) context.Fail("expected a JSON object");
  for (const auto& [key, value] : document.items()) {
    if (key != listKey) context.Fail("unknown top-level key \"" + EscapeForLog(key) + "\"");
  }
  // CompileListFile indexes the const document by this key afterwards, which is only defined when
  // the key exists.
  const auto list = document.find(listKey);
  if (list == document.end() || !list->is_array()) context.Fail("expected \"" + listKey + "\": a list of entries");
}

std::string EntryLabel(const Json& entry, const std::string& labelKey, size_t index) {
  if (entry.is_object()) {
    if (const auto label = entry.find(labelKey); label != entry.end() && label->is_string()) {
      return label->get<std::string>();
    }
  }
  // Counts from 1, so an unlabelled entry at index 0 becomes "(entry 1)".
  return "(entry " + std::to_string(index + 1) + ")";
}

void CheckRequired(const Json& value, const FieldContext& context, const std::vector<std::string>& required) {
  for (const std::string& key : required) {
    if (!value.contains(key)) context.Nested(key).Fail("missing");
  }
}

}  // namespace data_file_detail

}  // namespace engine
