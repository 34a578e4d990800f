/*
 * Turns a skeleton pose into one matrix per bone, in a single pass that puts each bone's local
 * matrix on top of its parent's. Bind poses come from the same pass over the setup pose, inverted.
 */
#include "engine/render/SkeletonBones.h"

#include <string>
#include <string_view>

namespace fern {

namespace {

// The key is bone name, dot, property, such as "arm.rotation". SkeletonData builds its track
// channels and setup pose keys the same way; a key that differs silently falls back to the setup
// value.
float boneChannel(const SkeletonPose& pose, const std::string& bone, std::string_view property, float setup) {
    std::string channel = bone;
    channel += '.';
    channel += property;
    auto it = pose.find(channel);
    return it != pose.end() ? it->second : setup;
}

}  // namespace

std::vector<Matrix4x4> skeletonBoneMatrices(const SkeletonData& data, const SkeletonPose& pose) {
    const std::vector<SkeletonData::Bone>& bones = data.bones();
    std::vector<Matrix4x4> matrices(bones.size(), Matrix4x4::identity());
    for (size_t i = 0; i < bones.size(); ++i) {
        const SkeletonData::Bone& bone = bones[i];
        const Vector3 move{boneChannel(pose, bone.name, "x", bone.x), boneChannel(pose, bone.name, "y", bone.y), 0};
        const Quaternion turn = Quaternion::euler(0, 0, boneChannel(pose, bone.name, "rotation", bone.rotation));
        const Vector3 size{boneChannel(pose, bone.name, "scaleX", bone.scaleX),
                           boneChannel(pose, bone.name, "scaleY", bone.scaleY), 1};
        const Matrix4x4 local = Matrix4x4::trs(move, turn, size);
        // Parents come before their children, so a parent's matrix is final when a child asks for it.
        size_t parent = i;
        // `parent` still equal to i means no parent, which a match cannot produce because the
        // search stops before i. With no turn or scale, a child at x = 2 under a root at x = 10
        // ends at x = 12.
        if (!bone.parent.empty())
            for (size_t p = 0; p < i; ++p)
                if (bones[p].name == bone.parent) parent = p;
        matrices[i] = parent != i ? matrices[parent] * local : local;
    }
    return matrices;
}

std::vector<Matrix4x4> skeletonBindposes(const SkeletonData& data) {
    std::vector<Matrix4x4> poses = skeletonBoneMatrices(data, data.setupPose());
    for (Matrix4x4& m : poses)
        m = m.inverse();
    return poses;
}

}  // namespace fern
