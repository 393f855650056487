#pragma once
// The waiting-time windows: the first ace of a shuffled deck, the
// generations of a binomial decay, the first repeated value, the draws of
// a complete set and the records of a uniform sequence. They share the
// flowing grid of cells a shown trial is drawn in, and the caption's form.
#include <string>

#include "simcore/waiting.h"
#include "simulation/simwin.h"

class TWaitWin : public TSimWin {
 public:
  TWaitWin(ui::Window* parent, std::string_view title, simcore::TrialEngine& engine);
  std::string MakeCaption(bool completed) const override;
  void LoadSettings() override;
  void StoreSettings() override;

 protected:
  // Each drawn label and a blank, padded to the widest label.
  std::string Transcript() const override;
  virtual std::string ItemLabel(const simcore::Item& it) const = 0;
  virtual int LabelWidth() const = 0;
  // The bracketed parameters of the caption, after "name [".
  virtual std::string CaptionParameters() const = 0;
  // The integer parameters kept in the settings file (at most two); false
  // when the stored ones are refused (the defaults stay).
  virtual bool SetStored(int a, int b) = 0;
  virtual std::pair<int, int> Stored() const = 0;
  // How many settings entries precede Copy it.
  int storedCount_ = 1;
  // Moves to the next cell of `advance` pixels: false when the cell would
  // fall below the window (then nothing more is drawn).
  bool NextCell(const simcore::Item& it, int advance);
  int rowStart_ = 0;
};

class TFirstAWin : public TWaitWin {
 public:
  TFirstAWin(ui::Window* parent, std::string_view title);
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void EditParameters() override;
  simcore::FirstAceGame game;

 protected:
  std::string ItemLabel(const simcore::Item& it) const override {
    return simcore::RankLabel(it.a, game.deck);
  }
  int LabelWidth() const override { return static_cast<int>(std::to_string(game.deck).size()) + 1; }
  std::string CaptionParameters() const override;
  bool SetStored(int a, int b) override { return game.SetParameters(b, a) == 0; }
  std::pair<int, int> Stored() const override { return {game.deck, game.aces}; }
};

class TBDecWin : public TWaitWin {
 public:
  TBDecWin(ui::Window* parent, std::string_view title);
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void EditParameters() override;
  void LoadSettings() override;
  void StoreSettings() override;
  simcore::DecayGame game;

 protected:
  std::string ItemLabel(const simcore::Item& it) const override { return std::to_string(it.a); }
  int LabelWidth() const override {
    return static_cast<int>(std::to_string(game.atoms).size()) + 1;
  }
  std::string CaptionParameters() const override;
  bool SetStored(int a, int) override { return game.SetParameters(game.survival, a) == 0; }
  std::pair<int, int> Stored() const override { return {game.atoms, 0}; }
};

class TRepWin : public TWaitWin {
 public:
  TRepWin(ui::Window* parent, std::string_view title);
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void EditParameters() override;
  simcore::RepeatGame game;

 protected:
  std::string ItemLabel(const simcore::Item& it) const override { return std::to_string(it.a); }
  int LabelWidth() const override {
    return static_cast<int>(std::to_string(game.faces).size()) + 1;
  }
  std::string CaptionParameters() const override { return std::to_string(game.faces); }
  bool SetStored(int a, int) override { return game.SetParameters(a) == 0; }
  std::pair<int, int> Stored() const override { return {game.faces, 0}; }
};

class TCmplWin : public TWaitWin {
 public:
  TCmplWin(ui::Window* parent, std::string_view title);
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void EditParameters() override;
  simcore::CompleteSetGame game;

 protected:
  std::string ItemLabel(const simcore::Item& it) const override { return std::to_string(it.a); }
  int LabelWidth() const override {
    return static_cast<int>(std::to_string(game.prizes).size()) + 1;
  }
  std::string CaptionParameters() const override { return std::to_string(game.prizes); }
  bool SetStored(int a, int) override { return game.SetParameters(a) == 0; }
  std::pair<int, int> Stored() const override { return {game.prizes, 0}; }
};

class TRecsWin : public TWaitWin {
 public:
  TRecsWin(ui::Window* parent, std::string_view title);
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  void EditParameters() override;
  void LoadSettings() override;
  void StoreSettings() override;
  simcore::RecordsGame game;

 protected:
  std::string ItemLabel(const simcore::Item& it) const override;
  int LabelWidth() const override { return numberFormat.decimals + 4; }
  std::string CaptionParameters() const override { return std::to_string(game.count); }
  bool SetStored(int a, int) override { return game.SetParameters(a) == 0; }
  std::pair<int, int> Stored() const override { return {game.count, 0}; }
};
