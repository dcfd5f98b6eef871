// Each crack mark shows one of its pictures, picked when the mark is made; a mark with no
// pictures listed keeps its projector's own.
#include "defense/Crack.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/render/DecalProjector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace {

class CrackTest : public test_support::WorldFixture {
 protected:
  // A mark as the pool makes one: its fields set while hidden, then shown for the first time.
  engine::DecalProjector& Mark(const std::vector<std::string>& pictures) {
    engine::SceneObject& mark = scene().CreateObject("CrackMark");
    mark.SetActive(false);
    auto& projector = mark.AddComponent<engine::DecalProjector>();
    projector.SetTexture("Crack");
    auto& crack = mark.AddComponent<Crack>();
    crack._proj = &projector;
    crack._crackTextures = pictures;
    mark.SetActive(true);
    return projector;
  }
};

TEST_F(CrackTest, EachMarkShowsOneOfItsPicturesAndAnEmptyListKeepsTheProjectors) {
  struct Case {
    const char* name;
    std::vector<std::string> pictures;
  };
  const Case cases[] = {{"None", {}}, {"One", {"Crack2"}}, {"Three", {"Crack", "Crack2", "Crack3"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::string> shown;
    for (int i = 0; i < 60; ++i) shown.insert(Mark(c.pictures).textureName());
    const std::set<std::string> expected =
        c.pictures.empty() ? std::set<std::string>{"Crack"} : std::set<std::string>(c.pictures.begin(), c.pictures.end());
    EXPECT_EQ(shown, expected) << "every picture turns up, and nothing else";
  }
}

TEST_F(CrackTest, AMarkKeepsItsPictureWhenShownAgain) {
  engine::DecalProjector& mark = Mark({"Crack", "Crack2", "Crack3"});
  const std::string first = mark.textureName();
  for (int i = 0; i < 10; ++i) {
    mark.sceneObject().SetActive(false);
    mark.sceneObject().SetActive(true);
    EXPECT_EQ(mark.textureName(), first) << "a pooled mark is made once";
  }
}

}  // namespace
