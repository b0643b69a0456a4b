#pragma once
// Renderer: what makes an object visible: the enabled switch and the materials it is drawn
// with. MeshRenderer and SkinnedMeshRenderer are the concrete kinds.
//
// Materials (Unity's rules):
// - sharedMaterial() / sharedMaterials() are the materials as assigned, shared with every other
//   user; changing one changes them all.
// - material() / materials() give this renderer its own copies on first access ("<name>
//   (Instance)"), assign them in place of the shared ones and return them; later calls return the
//   same copies, and sharedMaterial() then reads the copy too. The library's material is never
//   touched through material().
// - Assigning (SetSharedMaterial, SetMaterial...) replaces the slot; a copy made earlier is
//   dropped with it.
// - Authored as "_materials": material names (MaterialLibrary tokens), resolved on first use;
//   a name that does not resolve leaves the slot null (logged once).
// - Returned pointers stay valid while the caller holds them (shared ownership).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Behaviour {
 public:
  void Fields(FieldVisitor& f) override;

  std::shared_ptr<Material> sharedMaterial();
  void SetSharedMaterial(std::shared_ptr<Material> material);
  std::vector<std::shared_ptr<Material>> sharedMaterials();
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
  std::vector<std::shared_ptr<Material>> materials();
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    SetSharedMaterials(std::move(materials));
  }

  // Whether slot `index` holds this renderer's own copy (made by material()/materials()).
  bool isInstanced(int index = 0) const;
  bool isVisible() const { return isActiveAndEnabled(); }

 protected:
  Renderer() = default;

 private:
  struct Slot {
    std::shared_ptr<Material> material;
    bool instanced = false;
  };
  void Resolve();
  void Instance(Slot& slot);

  std::vector<std::string> _materialNames;  // authored; kept in step with _slots
  std::vector<std::string> _resolvedFrom;   // the names _slots were made from
  std::vector<Slot> _slots;
};

}  // namespace engine
