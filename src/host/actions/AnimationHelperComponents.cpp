/*
 * Fills the component registry with the animation helpers, each under a string equal to its class
 * name, and ties scene field names to members of four of them. The other helpers are added by name
 * alone.
 */
#include "host/actions/AnimationHelperComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "host/actions/AniEventListener.h"
#include "host/actions/AutoDestory.h"
#include "host/actions/CreateStars.h"
#include "host/actions/CxRandomTimeParticle.h"
#include "host/actions/CxSpine.h"
#include "host/actions/FrameSheet.h"
#include "host/actions/MatrialDoTween.h"
#include "host/actions/ParticleGroup.h"
#include "host/actions/TrailCleaners.h"

namespace fern::host {

void registerAnimationHelperComponents() {
    ComponentRegistry::add<CxSpine>("CxSpine");
    ComponentRegistry::add<AniEventListener>("AniEventListener");
    ComponentRegistry::add<MatrialDoTween>("MatrialDoTween");
    ComponentRegistry::add<ParticleGroup>("ParticleGroup");
    // The running state, m_delay and stoped, is not a scene field: awake sets it up from the
    // bounds given here.
    ComponentRegistry::add<CxRandomTimeParticle>("CxRandomTimeParticle")
        .field("m_particls", &CxRandomTimeParticle::m_particls)
        .field("m_minDisTime", &CxRandomTimeParticle::m_minDisTime)
        .field("m_maxDisTime", &CxRandomTimeParticle::m_maxDisTime)
        .field("m_minPlayTime", &CxRandomTimeParticle::m_minPlayTime)
        .field("m_maxPlayTime", &CxRandomTimeParticle::m_maxPlayTime);
    ComponentRegistry::add<FrameSheet>("FrameSheet")
        .field("TexSheetTotalTime", &FrameSheet::TexSheetTotalTime)
        .field("TexSheetCount", &FrameSheet::TexSheetCount)
        .field("TexTilingVector", &FrameSheet::TexTilingVector)
        .field("TexSheetRandom", &FrameSheet::TexSheetRandom)
        .field("texAutoDistDiv", &FrameSheet::texAutoDistDiv);
    // The age in m_delay is left out, so an object made from a scene starts at age 0 and gets its
    // full life time.
    ComponentRegistry::add<AutoDestory>("AutoDestory").field("mTime", &AutoDestory::mTime);
    // CreateStars::start reads this count once, so it has to be set before then; a negative count
    // gives no stars.
    ComponentRegistry::add<CreateStars>("CreateStars").field("numberOfStars", &CreateStars::numberOfStars);
    ComponentRegistry::add<CxTrailCleaner>("CxTrailCleaner");
    ComponentRegistry::add<TrailEffectClean>("TrailEffectClean");
}

}  // namespace fern::host
