/*
 * Adds to the link layer's context the media state (picture tables, preferences, tallies), the
 * sound state and one model for each notice, dialog, result, settings and chat window, so every
 * media function reaches all of them through one reference.
 */
#pragma once
// Pictures, sound, notices and the auxiliary windows.
#include "link/link_context.h"
#include "media/chat_windows.h"
#include "media/dialogs.h"
#include "media/media_state.h"
#include "media/notices.h"
#include "media/result_windows.h"
#include "media/sound_settings.h"
#include "media/sound_state.h"
#include "media/speak_box_windows.h"

namespace quorral {

struct MediaContext : LinkContext {
  using LinkContext::LinkContext;
  MediaState media;
  ChuPaiModel ChuPai;
  FrmExitModel frmExit;
  FrmOtherExitModel frmOtherExit;
  FrmTishiModel frmTishi;
  FrmMingXiModel frmMingXi;
  ScoreModel Score;
  HeroModel Hero;
  InformationModel Information;
  SoundState sound;
  VosSetModel VosSet;
  // Four speech boxes, built with the indexes 0 to 3.
  SpeakBoxes frmSpeakBox{
      {FrmSpeakBoxModel(0), FrmSpeakBoxModel(1), FrmSpeakBoxModel(2), FrmSpeakBoxModel(3)}};
  TalkModel Talk;
  HuifuModel huifu;
};

}  // namespace quorral
