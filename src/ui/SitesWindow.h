#pragma once
// The site book in the window: the menu "Объекты", the list of sites (search by name, object
// number or phone; a double click connects), a site's snapshots (compare two, save one as a
// settings file, write one to the panel) and the current site in the status bar.
#include <QDialog>
#include <QObject>
#include <memory>
#include <optional>

#include "app/SiteSession.h"

class QLabel;
class QLineEdit;
class QMainWindow;
class QTableWidget;
class QAction;

namespace zorvan {

class TShell;
class TShellView;

class TSitesWindow : public QObject {
 public:
  TSitesWindow(TShell& shell, TShellView& view, QMainWindow& mainWindow);
  ~TSitesWindow() override;

  TSiteSession& Session() { return session_; }
  QDialog* ListView() { return list_.get(); }
  QDialog* SnapshotsView() { return snapshots_.get(); }
  QDialog* ComparisonView() { return comparison_.get(); }
  QTableWidget* SitesTable() { return sitesTable_; }
  QTableWidget* SnapshotsTable() { return snapshotsTable_; }
  QTableWidget* ComparisonTable() { return comparisonTable_; }
  QLineEdit* Search() { return search_; }

  void ShowList();
  // The snapshots of the site in the list's selected row, or the current site's.
  void ShowSnapshots(std::optional<TSite> site = std::nullopt);
  // The selected two snapshots field by field.
  void CompareSelected();

 private:
  void FillSites();
  void FillSnapshots();
  void ConnectSelected();
  void RemoveSelected();
  void AddConnection();
  void SaveSelected();
  void WriteSelected();
  std::optional<TSite> SelectedSite() const;
  std::vector<std::int64_t> SelectedSnapshots() const;
  void UpdateStatus();
  void ShowError(const std::string& text);

  TShell& shell_;
  TShellView& view_;
  QMainWindow& main_;
  TSiteSession session_;
  std::unique_ptr<QDialog> list_;
  std::unique_ptr<QDialog> snapshots_;
  std::unique_ptr<QDialog> comparison_;
  QTableWidget* sitesTable_ = nullptr;
  QTableWidget* snapshotsTable_ = nullptr;
  QTableWidget* comparisonTable_ = nullptr;
  QLabel* comparisonSummary_ = nullptr;
  QLabel* snapshotsCaption_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLabel* status_ = nullptr;
  QAction* snapshotsAction_ = nullptr;
  std::vector<TSite> shownSites_;
  std::optional<TSite> snapshotsSite_;
};

}  // namespace zorvan
