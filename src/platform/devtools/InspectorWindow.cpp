/*
 * Draws the developer inspector with Dear ImGui and turns clicks and typing into calls on the
 * Inspector. Create sets up a context with its SDL and OpenGL backends, HandleEvent feeds it
 * input, and Draw builds and renders one complete frame of it. Inside that frame the timings, the
 * tree and the selection are drawn in turn, the last passing its fields to DrawField with
 * callbacks that perform the edit. The widgets are rebuilt each frame from what the Inspector
 * reports. What persists between frames here is the text being typed and the refusal messages,
 * both looked up by a key made for each field.
 */
#include "platform/devtools/InspectorWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/devtools/Inspector.h"
#include "platform/render/FontAtlas.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {
constexpr float kFontSize = 15.0f;  // in window units; sharper on HiDPI screens
// Size of a typing buffer in bytes, terminator included, so a field's text is edited as at most
// 255 bytes.
constexpr std::size_t kTextLength = 256;
const ImVec4 kRefused{0.95f, 0.35f, 0.3f, 1.0f};
const ImVec4 kInactive{0.55f, 0.55f, 0.55f, 1.0f};

// Presses and motion only. Releases are missing on purpose, because HandleEvent withholds from the
// game just what these two tests accept.
bool IsPointerEvent(Uint32 type) {
  return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEWHEEL || type == SDL_FINGERDOWN ||
         type == SDL_FINGERMOTION;
}
bool IsKeyEvent(Uint32 type) { return type == SDL_KEYDOWN || type == SDL_TEXTINPUT; }
}  // namespace

// The two ready flags record how far Create got, so that the destructor shuts down exactly the
// backends that started.
struct InspectorWindow::Impl {
  ImGuiContext* context = nullptr;
  bool sdlReady = false;
  bool glReady = false;
  // The text of the field being typed in, kept while it is typed; other fields show their value.
  std::unordered_map<std::string, std::array<char, kTextLength>> texts;
  // Key of the one field whose buffer belongs to the user at the moment; empty when none is being
  // typed in.
  std::string typing;
  // Why the last edit of a field was refused, shown under it until the next edit of it.
  std::unordered_map<std::string, std::string> refusals;

  void DrawTimings(Inspector& inspector);
  void DrawTree(Inspector& inspector, Scene& scene);
  void DrawSelection(Inspector& inspector);
  using EditValue = std::function<InspectorEdit(const Data&)>;
  using EditText = std::function<InspectorEdit(std::string_view)>;
  // `edit` takes a ready value and may be empty, which sends the field to the text box; `editText`
  // takes what was typed there and must be callable for an editable field.
  void DrawField(const std::string& key, const InspectorField& field, const EditValue& edit, const EditText& editText);
  // Records the outcome of an edit: success removes an older message under the key, and a refusal
  // replaces it.
  void Refuse(const std::string& key, const InspectorEdit& edit) {
    if (edit) {
      refusals.erase(key);
    } else {
      refusals[key] = edit.message;
    }
  }
};

std::unique_ptr<InspectorWindow> InspectorWindow::Create(SDL_Window* window, void* glContext, std::string& error) {
  // Built with new because the constructor is private, out of reach of std::make_unique.
  std::unique_ptr<InspectorWindow> made(new InspectorWindow());
  made->impl_ = std::make_unique<Impl>();
  Impl& impl = *made->impl_;
  IMGUI_CHECKVERSION();
  impl.context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is written beside the program
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().Alpha = 0.94f;

  // Only the widths matter; `height` is there because both calls want somewhere to write it.
  int windowWidth = 0, drawableWidth = 0, height = 0;
  SDL_GetWindowSize(window, &windowWidth, &height);
  SDL_GL_GetDrawableSize(window, &drawableWidth, &height);
  // Drawable pixels per window unit, never below 1. A window 800 units wide with a 1600 pixel
  // drawable gives 2, and a window reporting no width gives 1 instead of a division by zero.
  const float scale =
      windowWidth > 0 ? std::max(1.0f, static_cast<float>(drawableWidth) / static_cast<float>(windowWidth)) : 1.0f;
  const std::string fontFile = FontAtlas::FindFontFile(false);
  std::error_code missing;
  // The check comes first because ImGui asserts on a font file it cannot open. Passing an error
  // code keeps exists() from throwing. Without a usable file ImGui falls back to its built-in
  // font.
  if (!fontFile.empty() && std::filesystem::exists(fontFile, missing) &&
      io.Fonts->AddFontFromFileTTF(fontFile.c_str(), kFontSize * scale)) {
    // At scale 2 the glyphs are rasterised at 30 pixels and shown at half size, which is 15 units
    // again.
    io.FontGlobalScale = 1.0f / scale;  // rasterised at the drawable's pixels, laid out in the window's
  }

  impl.sdlReady = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  // The OpenGL backend is only tried once the SDL one has started, so glReady implies sdlReady.
  impl.glReady = impl.sdlReady && ImGui_ImplOpenGL3_Init("#version 330");
  if (!impl.glReady) {
    error = "The developer inspector cannot draw in this window.";
    // Dropping `made` here runs the destructor, which undoes the part that did start.
    return nullptr;
  }
  return made;
}

InspectorWindow::~InspectorWindow() {
  // A window without an Impl or a context has nothing to shut down.
  if (!impl_ || !impl_->context) return;
  ImGui::SetCurrentContext(impl_->context);
  // Both backends keep their data in the context, so they must go before it is destroyed, in the
  // reverse order of their start.
  if (impl_->glReady) ImGui_ImplOpenGL3_Shutdown();
  if (impl_->sdlReady) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(impl_->context);
}

bool InspectorWindow::HandleEvent(const void* sdlEvent, const Inspector& inspector) {
  if (!inspector.shown()) return false;
  ImGui::SetCurrentContext(impl_->context);
  const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
  // ImGui gets the event whether or not the game will. The capture flags read below were worked
  // out in ImGui's latest NewFrame, from where the pointer and the focus were then.
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  // Releases always reach the game too, so that nothing it saw pressed stays pressed.
  if (IsPointerEvent(event.type)) return io.WantCaptureMouse;
  if (IsKeyEvent(event.type)) return io.WantCaptureKeyboard;
  return false;
}

void InspectorWindow::Draw(Inspector& inspector, Scene& scene) {
  if (!inspector.shown()) return;
  ImGui::SetCurrentContext(impl_->context);
  // Both backends must begin their frame before ImGui::NewFrame, which uses the display size, time
  // and input they provide.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();

  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // Place and size apply on first use only, so the user can move the window afterwards. With no
  // settings file, each run starts from this layout again.
  ImGui::SetNextWindowPos(ImVec2(display.x * 0.02f, display.y * 0.42f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(display.x * 0.96f, display.y * 0.56f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector")) {
    impl_->DrawTimings(inspector);
    impl_->DrawTree(inspector, scene);
    impl_->DrawSelection(inspector);
  }
  // End belongs to Begin even when Begin returns false for a collapsed window, so it stays outside
  // the condition.
  ImGui::End();

  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void InspectorWindow::Impl::DrawTimings(Inspector& inspector) {
  if (!ImGui::CollapsingHeader("Frame", ImGuiTreeNodeFlags_DefaultOpen)) return;
  const FrameTimings& average = inspector.averageTimings();
  const double total = average.Total();
  ImGui::Text("%.2f ms a step, %d frame%s", total * 1000.0, average.frames, average.frames == 1 ? "" : "s");
  // Two stages a line, each with its share of the step.
  if (!ImGui::BeginTable("stages", 6, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) return;
  for (std::size_t i = 0; i < FrameTimings::kStageCount; ++i) {
    const auto stage = static_cast<FrameStage>(i);
    const double seconds = average[stage];
    // Even indices start a row and odd ones fill its right half, so stages 0 and 1 share the first
    // line.
    if (i % 2 == 0) ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(FrameTimings::Name(stage));
    ImGui::TableNextColumn();
    ImGui::Text("%.3f ms", seconds * 1000.0);
    ImGui::TableNextColumn();
    // A stage of 0.002 s in a step of 0.008 s shows 25%. Before any time has been measured the
    // total is 0, and the share is given as 0 rather than divided.
    ImGui::TextDisabled("%3.0f%%", total > 0.0 ? 100.0 * seconds / total : 0.0);
  }
  ImGui::EndTable();
}

void InspectorWindow::Impl::DrawTree(Inspector& inspector, Scene& scene) {
  if (!ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) return;
  const std::vector<InspectorRow>& rows = inspector.Rows(scene);
  ImGui::BeginChild("tree", ImVec2(0.0f, ImGui::GetTextLineHeightWithSpacing() * 12.0f), true);
  // The clipper has the loop submit just the rows scrolled into view, so a large scene costs
  // little to draw. It assumes rows of equal height.
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(rows.size()));
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const InspectorRow& row = rows[static_cast<std::size_t>(i)];
      // The row holds a Ref, so an object destroyed since the rows were gathered comes back null
      // and is skipped.
      SceneObject* object = row.object.get();
      if (!object) continue;
      // Widgets in different rows share labels such as "open", and objects may share names; the
      // instance id keeps their ImGui ids apart. The mask keeps the low 31 bits, so the int is
      // never negative.
      ImGui::PushID(static_cast<int>(object->GetInstanceID().value & 0x7fffffff));
      ImGui::Dummy(ImVec2(static_cast<float>(row.depth) * ImGui::GetFontSize(), 0.0f));
      ImGui::SameLine();
      if (row.hasChildren) {
        if (ImGui::ArrowButton("open", row.expanded ? ImGuiDir_Down : ImGuiDir_Right))
          inspector.SetExpanded(*object, !row.expanded);
      } else {
        // A blank as wide as the arrow button keeps checkboxes and names aligned for objects
        // without children.
        ImGui::Dummy(ImVec2(ImGui::GetFrameHeight(), ImGui::GetFrameHeight()));
      }
      ImGui::SameLine();
      // The checkbox shows the object's own flag, while the grey text below follows the hierarchy:
      // a ticked object under an inactive parent is still drawn grey.
      bool active = row.activeSelf;
      if (ImGui::Checkbox("##active", &active)) Inspector::SetActive(*object, active);
      ImGui::SameLine();
      if (!row.activeInHierarchy) ImGui::PushStyleColor(ImGuiCol_Text, kInactive);
      if (ImGui::Selectable(row.name.c_str(), row.selected)) inspector.Select(object);
      if (!row.activeInHierarchy) ImGui::PopStyleColor();
      ImGui::PopID();
    }
  }
  ImGui::EndChild();
}

void InspectorWindow::Impl::DrawSelection(Inspector& inspector) {
  SceneObject* object = inspector.selected();
  if (!object) {
    ImGui::TextDisabled("Pick an object in the tree to see its components.");
    return;
  }
  ImGui::Separator();
  ImGui::Text("%s", object->name().c_str());
  // Values on the left, names after them, as wide as the window allows.
  ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.55f);
  // The prefix separates an object's place from component fields in the key maps:
  // "place17/position" against "17/position".
  const std::string place = "place" + std::to_string(object->GetInstanceID().value) + "/";
  // The empty `edit` sends place fields to the text box. The callbacks hold `field` by reference,
  // which is sound because DrawField calls them before it returns, while the list is still alive.
  for (const InspectorField& field : Inspector::PlaceOf(*object))
    DrawField(place + field.name, field, nullptr,
              [object, &field](std::string_view text) { return Inspector::EditPlace(*object, field.name, text); });
  for (const InspectorComponent& shown : inspector.SelectedComponents()) {
    Component* component = shown.component.get();
    if (!component) continue;
    const std::string id = std::to_string(component->GetInstanceID().value);
    // Two components of one type have the same label and field names, so the instance id scopes
    // their widgets.
    ImGui::PushID(id.c_str());
    bool enabled = shown.enabled;
    if (ImGui::Checkbox("##enabled", &enabled)) Inspector::SetEnabled(*component, enabled);
    ImGui::SameLine();
    if (ImGui::TreeNodeEx(shown.typeName.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      if (!shown.registered) ImGui::TextDisabled("(no described fields)");
      for (const InspectorField& field : shown.fields)
        DrawField(
            id + "/" + field.name, field,
            [component, &field](const Data& value) { return Inspector::Edit(*component, field.name, value); },
            [component, &field](std::string_view text) { return Inspector::EditText(*component, field.name, text); });
      // TreePop belongs inside the condition: only an open node has pushed anything.
      ImGui::TreePop();
    }
    ImGui::PopID();
  }
  ImGui::PopItemWidth();
}

void InspectorWindow::Impl::DrawField(const std::string& key, const InspectorField& field, const EditValue& edit,
                                      const EditText& editText) {
  ImGui::PushID(field.name.c_str());
  const char* label = field.name.c_str();
  if (!field.editable) {
    // The text goes through "%s" so that a percent sign in a value is not read as a format.
    ImGui::LabelText(label, "%s", field.text.c_str());
  } else if (field.kind == reflect::Kind::Bool && edit) {
    // A value that is not a boolean shows as unticked.
    bool value = field.value.isBool() && field.value.asBool();
    if (ImGui::Checkbox(label, &value)) Refuse(key, edit(Data(value)));
  } else if (field.kind == reflect::Kind::Enum && !field.choices.empty() && edit) {
    // The index is -1 when the current value matches none of the names, and then "?" is shown.
    const char* current = field.choice >= 0 ? field.choices[static_cast<std::size_t>(field.choice)].c_str() : "?";
    if (ImGui::BeginCombo(label, current)) {
      for (std::size_t i = 0; i < field.choices.size(); ++i)
        if (ImGui::Selectable(field.choices[i].c_str(), static_cast<int>(i) == field.choice))
          Refuse(key, edit(Data(field.choices[i])));
      ImGui::EndCombo();
    }
  } else {
    // Typed: Enter applies the text, and text the field cannot take is refused with the reason.
    std::array<char, kTextLength>& text = texts[key];
    // Refilled from the field each frame unless this box is being typed in, so values the game
    // changes stay current without overwriting half-typed text.
    if (typing != key) std::snprintf(text.data(), text.size(), "%s", field.text.c_str());
    const bool entered = ImGui::InputText(label, text.data(), text.size(), ImGuiInputTextFlags_EnterReturnsTrue);
    // Runs after InputText because it asks about the widget just submitted. Leaving the box
    // without Enter clears `typing`, so the next frame drops the text and shows the field's value.
    if (ImGui::IsItemActive()) {
      typing = key;
    } else if (typing == key) {
      typing.clear();
    }
    if (entered) {
      Refuse(key, editText(std::string_view(text.data())));
      // Ends the typing on success and refusal alike. After a refusal the box returns to the kept
      // value while the reason stays below it.
      typing.clear();
    }
  }
  if (const auto refused = refusals.find(key); refused != refusals.end())
    ImGui::TextColored(kRefused, "%s", refused->second.c_str());
  ImGui::PopID();
}

}  // namespace engine
