#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/core/content/field_codec.h"

namespace engine {

class AssetLibrary;

// The content folder's data files beside scenes and templates: settings that are one record
// (physics.json) and lists of entries (maps.json, strings/*.json, input/axes.json). Their values
// go through the same field codecs as those of scenes, so a bad one is reported the same way:
// the file, the object (the entry) and the field.

// How one record of a data file is read.
template <class T>
struct DataFormat {
  RecordFields<T> fields;
  // Keys the record must have.
  std::vector<std::string> required;
  // What the fields alone cannot check (a combination of them, a name that must exist); it
  // refuses the record through context.Fail.
  std::function<void(const T&, const FieldContext&)> check;
  // For a list file {"<listKey>": [entry, …]}: the key of the list, and the key whose text
  // names an entry in messages.
  std::string listKey;
  std::string labelKey;
};

// The entries of a list file in file order; a bad entry is left out and its error kept.
template <class T>
struct EntryList {
  std::vector<T> entries;
  std::vector<Error> refused;
};

// Where the values of `file` are read; `assets`, when given, lets fields name layers.
FieldContext DataFileContext(std::string file, AssetLibrary* assets = nullptr);

namespace data_file_detail {

// These throw ContentError; the functions below turn it into their result.
void CheckListDocument(const Json& document, const FieldContext& context, const std::string& listKey);
std::string EntryLabel(const Json& entry, const std::string& labelKey, size_t index);
void CheckRequired(const Json& value, const FieldContext& context, const std::vector<std::string>& required);

template <class T>
T CompileEntry(const Json& value, const FieldContext& context, const DataFormat<T>& format) {
  if (!value.is_object()) context.Fail("expected an object with named fields");
  CheckRequired(value, context, format.required);
  T record{};
  InstanceContext none;
  format.fields.CompileObject(value, context)(record, none);
  if (format.check) format.check(record, context);
  return record;
}

}  // namespace data_file_detail

// The whole document as one record.
template <class T>
Result<T> CompileRecordFile(const Json& document, const FieldContext& context, const DataFormat<T>& format) {
  try {
    return data_file_detail::CompileEntry(document, context, format);
  } catch (const ContentError& error) {
    return Error(error.what());
  }
}

// Fails only when the document is no list file of the format; bad entries are refused one by one.
template <class T>
Result<EntryList<T>> CompileListFile(const Json& document, const FieldContext& context, const DataFormat<T>& format) {
  try {
    data_file_detail::CheckListDocument(document, context, format.listKey);
  } catch (const ContentError& error) {
    return Error(error.what());
  }
  EntryList<T> list;
  const Json& entries = document[format.listKey];
  for (size_t i = 0; i < entries.size(); ++i) {
    FieldContext entryContext = context;
    entryContext.object = data_file_detail::EntryLabel(entries[i], format.labelKey, i);
    try {
      list.entries.push_back(data_file_detail::CompileEntry(entries[i], entryContext, format));
    } catch (const ContentError& error) {
      list.refused.emplace_back(error.what());
    }
  }
  return list;
}

Result<Json> ReadDataFile(AssetLibrary& assets, const std::string& file);

template <class T>
Result<T> ReadRecordFile(AssetLibrary& assets, const std::string& file, const DataFormat<T>& format) {
  const Result<Json> document = ReadDataFile(assets, file);
  if (!document) return document.error();
  return CompileRecordFile(*document, DataFileContext(file, &assets), format);
}

template <class T>
Result<EntryList<T>> ReadListFile(AssetLibrary& assets, const std::string& file, const DataFormat<T>& format) {
  const Result<Json> document = ReadDataFile(assets, file);
  if (!document) return document.error();
  return CompileListFile(*document, DataFileContext(file, &assets), format);
}

void LogErrors(const std::vector<Error>& errors);

// Why the file, or each entry of it that was left out, was refused; empty for a sound file.
template <class T>
std::vector<Error> ProblemsOf(const Result<EntryList<T>>& list) {
  if (!list) return {list.error()};
  return list->refused;
}

// For callers that go on with what there is: logs why the file or some of its entries were
// refused, and gives the good entries.
template <class T>
std::vector<T> GoodEntriesLogged(Result<EntryList<T>> list) {
  if (!list) {
    LogErrors({list.error()});
    return {};
  }
  LogErrors(list->refused);
  return std::move(list->entries);
}

}  // namespace engine
