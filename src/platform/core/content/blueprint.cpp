/*
 * Compiles a scene or template document into a Blueprint: a flat list of nodes with parent
 * indices, plus the ids that references may name. CompileBlueprint runs a BlueprintCompiler in two
 * passes. Flatten walks the object tree, checks its shape, loads the templates it names and
 * collects ids; CompileNode then turns each entry's values into typed ones. The order matters
 * because a field may refer to an object that stands later in the file. A ContentError thrown on
 * the way ends the compile and comes back as an Error.
 */
#include "platform/core/content/blueprint.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "platform/core/content/asset_library.h"
#include "platform/log/log_text.h"

namespace engine {
namespace {

// What an entry may set on an object; an object entry may also give it an id, children and a
// template, and set values inside that template's instance.
const std::vector<std::string> kValueKeys = {"name",     "tag",      "layer", "active",
                                             "position", "rotation", "scale", "components"};
// The value keys plus the four that only a whole object entry may use. A new value key has to go
// into both lists, or it would be refused either on objects or under "inner".
const std::vector<std::string> kNodeKeys = {"name",     "tag",      "layer",  "active",   "position", "rotation",
                                            "scale",    "components", "id", "children", "template", "inner"};

bool IsOneOf(const std::string& key, const std::vector<std::string>& keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Serves a single Compile call, which moves the collected nodes and references out at the end. The
// code after each Fail relies on it not returning: it goes on to use the value as if the check had
// passed.
class BlueprintCompiler {
 public:
  BlueprintCompiler(std::string file, AssetLibrary& assets, ComponentRegistry& registry)
      : file_(std::move(file)), assets_(assets), registry_(registry) {}

  std::shared_ptr<const Blueprint> Compile(const Json& document, BlueprintKind kind) {
    FieldContext top = BaseContext();
    if (!document.is_object()) top.Fail("expected a JSON object");
    for (const auto& [key, value] : document.items()) {
      if (key != "objects") top.Fail("unknown top-level key \"" + EscapeForLog(key) + "\"");
    }
    const auto objects = document.find("objects");
    if (objects == document.end() || !objects->is_array()) top.Fail("expected \"objects\": a list of objects");
    if (kind == BlueprintKind::Template && objects->empty()) top.Fail("a template holds at least one object");
    // Roots get the parent -1, which is how Blueprint::roots() finds them again.
    for (const Json& object : *objects) Flatten(object, -1, "");
    // Starts only when every object is flattened, so references_ is complete before any field is
    // compiled.
    for (size_t i = 0; i < entries_.size(); ++i) CompileNode(i);
    return std::make_shared<Blueprint>(file_, std::move(nodes_), std::move(references_));
  }

 private:
  // Points into the caller's document, which therefore has to outlive the compile. The path is the
  // one shown in errors.
  struct Entry {
    const Json* json;
    std::string path;
  };

  FieldContext BaseContext() const {
    FieldContext context;
    context.file = file_;
    context.assets = &assets_;
    context.registry = &registry_;
    context.references = &references_;
    return context;
  }

  FieldContext ObjectContext(const std::string& path) const {
    FieldContext context = BaseContext();
    context.object = path;
    return context;
  }

  // First pass: give every object its index and collect the ids references may name.
  void Flatten(const Json& object, int parent, const std::string& parentPath) {
    // A "Wheel" under a "Car" gets the path "Car/Wheel". The label is taken before the shape check
    // below so that this error, too, can say where it happened.
    const std::string path = parentPath.empty() ? ObjectLabel(object) : parentPath + "/" + ObjectLabel(object);
    FieldContext context = ObjectContext(path);
    if (!object.is_object()) context.Fail("expected an object entry");
    for (const auto& [key, value] : object.items()) {
      if (!IsOneOf(key, kNodeKeys)) context.Fail("unknown key \"" + EscapeForLog(key) + "\"");
    }
    BlueprintNode node;
    node.parent = parent;
    if (const auto id = object.find("id"); id != object.end()) {
      if (!id->is_string() || id->get<std::string>().empty()) context.Nested("id").Fail("expected a non-empty text");
      node.id = id->get<std::string>();
      FailIfTaken(node.id, context);
    }
    if (const auto name = object.find("template"); name != object.end()) {
      if (!name->is_string()) context.Nested("template").Fail("expected the name of a template");
      // The template has to be loaded before "inner" is looked at, since the inner ids are checked
      // against the ones it defines.
      node.instanceOf = LoadTemplateForField(assets_, name->get<std::string>(), context.Nested("template"));
    }
    const Json* inner = InnerEntries(object, node, context);
    if (node.instanceOf && node.instanceOf->roots().size() > 1) return FlattenRoots(object, std::move(node), path, inner);
    // Done even for an object without an id, because it also checks the component list:
    // CompileValues later walks that list without testing that it is an array.
    ReferenceTarget target{node.id, ComponentTypesOf(object, node, context)};
    if (!node.id.empty()) {
      references_.emplace(node.id, std::move(target));
      if (node.instanceOf) AddInnerReferences(node.id, *node.instanceOf, inner, context);
    }
    // The index is taken before the children are added, so a parent always stands before them. A
    // with children B and C, and D under B, gives A 0, B 1, D 2, C 3 with the parents -1, 0, 1, 0.
    const int index = static_cast<int>(entries_.size());
    entries_.push_back({&object, path});
    nodes_.push_back(std::move(node));
    // Read from the document, not from the node, which has been moved away by now.
    if (const auto children = object.find("children"); children != object.end()) {
      if (!children->is_array()) context.Nested("children").Fail("expected a list of objects");
      for (const Json& child : *children) Flatten(child, index, path);
    }
  }

  // An instance of a template with several roots has no one object its own values could go
  // on: it takes values only through "inner", and its id only prefixes the inner ids.
  void FlattenRoots(const Json& object, BlueprintNode node, const std::string& path, const Json* inner) {
    const FieldContext context = ObjectContext(path);
    for (const auto& [key, value] : object.items()) {
      if (key != "id" && key != "template" && key != "inner") {
        context.Nested(key).Fail("the template \"" + EscapeForLog(object["template"].get<std::string>()) +
                                 "\" has several roots: set values on its objects through \"inner\"");
      }
    }
    if (!node.id.empty()) {
      // Kept apart from references_, since no single object answers to this id, but still taken:
      // FailIfTaken looks in both.
      prefixIds_.insert(node.id);
      AddInnerReferences(node.id, *node.instanceOf, inner, context);
    }
    const size_t roots = node.instanceOf->roots().size();
    // One node for each root, all under the same parent and sharing one entry. A template with
    // three roots gives slots with instanceRoot 0, 1 and 2, and only slot 0 keeps the entry's id.
    for (size_t root = 0; root < roots; ++root) {
      BlueprintNode slot;
      if (root == 0) slot = node;
      slot.parent = node.parent;
      slot.instanceOf = node.instanceOf;
      slot.instanceRoot = static_cast<int>(root);
      entries_.push_back({&object, path});
      nodes_.push_back(std::move(slot));
    }
  }

  // Combined ids are checked as well. An instance "gun" with an inner "barrel" takes "gun/barrel",
  // which clashes with an object given that very id, whichever of the two comes first.
  void FailIfTaken(const std::string& id, const FieldContext& context) const {
    if (references_.count(id) || prefixIds_.count(id)) context.Nested("id").Fail("the id \"" + EscapeForLog(id) + "\" is used twice");
  }

  // "inner" maps ids inside the instance to the values this entry sets on those objects.
  const Json* InnerEntries(const Json& object, const BlueprintNode& node, const FieldContext& context) const {
    const auto inner = object.find("inner");
    if (inner == object.end()) return nullptr;
    const FieldContext field = context.Nested("inner");
    if (!node.instanceOf) field.Fail("only an entry that names a template has inner objects");
    if (!inner->is_object()) field.Fail("expected an object of inner ids and their values");
    for (const auto& [innerId, values] : inner->items()) {
      if (!node.instanceOf->ids().count(innerId)) {
        field.Fail("the template \"" + EscapeForLog(object["template"].get<std::string>()) + "\" has no object with the id \"" +
                   innerId + "\"");
      }
      const FieldContext innerContext = ObjectContext(context.object + "/" + innerId);
      if (!values.is_object()) innerContext.Fail("expected an object entry");
      for (const auto& [key, value] : values.items()) {
        if (!IsOneOf(key, kValueKeys)) innerContext.Fail("unknown key \"" + EscapeForLog(key) + "\"");
      }
      // Called for its checks alone, with the result dropped: unknown component types and a list
      // of the wrong kind are caught here, before the second pass reads these values.
      ComponentTypesIn(values, innerContext);
    }
    // Turns the iterator into a pointer to the value inside the document, so null can stand for an
    // entry without "inner".
    return &*inner;
  }

  // An instance with an id lets the file reach the objects inside it by "id/inner id".
  void AddInnerReferences(const std::string& instanceId, const Blueprint& instance, const Json* inner,
                          const FieldContext& context) {
    // Ids chain through nested instances: if the template already holds "arm/hand", an instance
    // "robot" makes it "robot/arm/hand".
    for (const auto& [innerId, target] : instance.ids()) {
      const std::string id = instanceId + "/" + innerId;
      FailIfTaken(id, context);
      ReferenceTarget reference{id, target.componentTypes};
      if (inner && inner->contains(innerId)) {
        // Components this entry adds to the inner object join those the template gave it, so the
        // reference target lists both.
        for (const ComponentType* type : ComponentTypesIn((*inner)[innerId], context)) {
          reference.componentTypes.push_back(type);
        }
      }
      references_.emplace(id, std::move(reference));
    }
  }

  // Takes any JSON value, since it runs before the entry is known to be an object. The object's
  // own name goes before its template's.
  static std::string ObjectLabel(const Json& object) {
    if (object.is_object()) {
      if (auto name = object.find("name"); name != object.end() && name->is_string()) return name->get<std::string>();
      if (auto name = object.find("template"); name != object.end() && name->is_string()) return name->get<std::string>();
    }
    return "(unnamed)";
  }

  std::vector<const ComponentType*> ComponentTypesOf(const Json& object, const BlueprintNode& node,
                                                     const FieldContext& context) const {
    std::vector<const ComponentType*> types;
    if (node.instanceOf) {
      // The front node is the one root here: Flatten has already sent templates with several roots
      // to FlattenRoots, and a root is stored ahead of its children.
      const BlueprintNode& root = node.instanceOf->nodes().front();
      for (const auto& component : root.values.components) types.push_back(component.type);
    }
    for (const ComponentType* type : ComponentTypesIn(object, context)) types.push_back(type);
    return types;
  }

  std::vector<const ComponentType*> ComponentTypesIn(const Json& object, const FieldContext& context) const {
    std::vector<const ComponentType*> types;
    const auto components = object.find("components");
    if (components == object.end()) return types;
    if (!components->is_array()) context.Nested("components").Fail("expected a list of components");
    for (const Json& entry : *components) types.push_back(&FindType(entry, context));
    return types;
  }

  // The blueprint keeps the address of the type found here, so the registry's ComponentType has to
  // stay in place for as long as a blueprint uses it.
  const ComponentType& FindType(const Json& entry, const FieldContext& context) const {
    if (!entry.is_object()) context.Nested("components").Fail("expected a component object");
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string()) context.Nested("components").Fail("a component needs a \"type\"");
    const ComponentType* found = registry_.Find(type->get<std::string>());
    if (!found) context.Nested("components").Fail("unknown component type \"" + EscapeForLog(type->get<std::string>()) + "\"");
    return *found;
  }

  // A missing key gives nullopt, which keeps "not set" apart from a value that happens to be zero,
  // false or empty. Values of these types are needed right away, so the setter the codec compiles
  // is run at once on a local result, with an empty instance context.
  template <class T>
  std::optional<T> Optional(const Json& object, const char* key, const FieldContext& context) const {
    const auto value = object.find(key);
    if (value == object.end()) return std::nullopt;
    T result{};
    InstanceContext none;
    FieldCodec<T>::Compile(*value, context.Nested(key))(result, none);
    return result;
  }

  // Second pass: the values of each object and its components.
  void CompileNode(size_t index) {
    BlueprintNode& node = nodes_[index];
    // The later slots of an instance with several roots share slot 0's JSON; compiling them too
    // would store the same inner values once per root.
    if (node.instanceRoot > 0) return;
    const Json& object = *entries_[index].json;
    const std::string& path = entries_[index].path;
    // For slot 0 of such an instance nothing is set here, because FlattenRoots has refused every
    // key but "id", "template" and "inner".
    node.values = CompileValues(object, ObjectContext(path));
    if (const auto inner = object.find("inner"); inner != object.end()) {
      for (const auto& [innerId, values] : inner->items()) {
        node.inner.push_back({innerId, CompileValues(values, ObjectContext(path + "/" + innerId))});
      }
    }
  }

  // Relies on the first pass having checked the keys and the component list, both for objects and
  // for the values under "inner".
  ObjectValues CompileValues(const Json& object, const FieldContext& context) const {
    ObjectValues values;
    values.name = Optional<std::string>(object, "name", context);
    values.tag = Optional<std::string>(object, "tag", context);
    values.active = Optional<bool>(object, "active", context);
    values.position = Optional<Vector3>(object, "position", context);
    values.rotation = Optional<Quaternion>(object, "rotation", context);
    values.scale = Optional<Vector3>(object, "scale", context);
    if (const auto layer = object.find("layer"); layer != object.end()) values.layer = CompileLayer(*layer, context);
    if (const auto components = object.find("components"); components != object.end()) {
      for (const Json& entry : *components) values.components.push_back(CompileComponent(entry, context));
    }
    return values;
  }

  // A name is turned into its number now, so renaming layers later does not change a compiled
  // blueprint. Of the numbers, 31 passes and 32 fails; 2.0 is not an integer to the JSON library
  // and is refused as neither name nor number.
  int CompileLayer(const Json& value, const FieldContext& context) const {
    const FieldContext layerContext = context.Nested("layer");
    if (value.is_number_integer()) {
      const auto layer = value.get<int64_t>();
      if (layer < 0 || layer > 31) layerContext.Fail("a layer is a number from 0 to 31");
      return static_cast<int>(layer);
    }
    if (!value.is_string()) layerContext.Fail("expected a layer name or number");
    const int layer = LayerFromName(assets_, value.get<std::string>());
    if (layer < 0) layerContext.Fail("unknown layer \"" + EscapeForLog(value.get<std::string>()) + "\"");
    return layer;
  }

  BlueprintComponent CompileComponent(const Json& entry, const FieldContext& objectContext) const {
    BlueprintComponent component;
    component.type = &FindType(entry, objectContext);
    // A copy, so the component's name shows up in this component's errors without leaking into
    // those of its neighbours.
    FieldContext context = objectContext;
    context.component = component.type->name;
    if (const auto enabled = entry.find("enabled"); enabled != entry.end()) {
      if (!enabled->is_boolean()) context.Nested("enabled").Fail("expected true or false");
      component.enabled = enabled->get<bool>();
    }
    // Gets the whole entry, so "type" and "enabled" are among the keys it meets next to the
    // component's own fields.
    component.apply = component.type->compileFields(entry, context);
    return component;
  }

  std::string file_;
  AssetLibrary& assets_;
  ComponentRegistry& registry_;
  // entries_[i] and nodes_[i] describe the same node; each push to one needs a push to the other,
  // since CompileNode reads both by one index.
  std::vector<Entry> entries_;
  std::vector<BlueprintNode> nodes_;
  std::unordered_map<std::string, ReferenceTarget> references_;
  // Ids of instances with several roots: not objects themselves, only the start of inner ids.
  std::set<std::string> prefixIds_;
};

}  // namespace

// Builds a new list on each call, in file order. An instance of a template with several roots at
// the top level adds one index for each of them.
std::vector<int> Blueprint::roots() const {
  std::vector<int> out;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].parent < 0) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Only ContentError becomes a returned Error here; any other exception passes on to the caller.
Result<std::shared_ptr<const Blueprint>> CompileBlueprint(const Json& document, const std::string& file,
                                                          BlueprintKind kind, AssetLibrary& assets,
                                                          ComponentRegistry& registry) {
  try {
    return BlueprintCompiler(file, assets, registry).Compile(document, kind);
  } catch (const ContentError& error) {
    return Error(error.what());
  }
}

}  // namespace engine
