#pragma once
// The window's site: which site of the book the connection belongs to, connecting to a site as
// stored, a snapshot after every complete read all and successful write all, the site's event
// archive behind the history page, and the offer to file a visit when the panel's object
// number is a site's. No toolkit here; the window shows it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sites/SiteBook.h"

namespace zorvan {

class TShell;

class TSiteSession {
 public:
  // bookPath: empty for the book's default place. The book opens on first use.
  explicit TSiteSession(TShell& shell, std::string bookPath = {});
  ~TSiteSession();

  // Null when the book cannot be opened; the reason in BookError().
  TSiteBook* Book();
  const std::string& BookError() const { return bookError_; }

  // The site of the connection, if any.
  const std::optional<TSite>& Current() const { return current_; }
  // "Объект: Склад (0050)", or empty.
  std::string StatusText() const;
  // After every change of the current site (the status bar).
  std::function<void()> onChanged;

  // Connects as the site is stored, with the master code the connection dialog holds.
  void Connect(const TSite& site);
  // The connection's visit filed under this site: its snapshots and archive from now on.
  void FileVisit(const TSite& site);
  // The connection dialog's connection added to the book under name (its object number comes
  // with the first read all).
  std::optional<TSite> AddCurrentConnection(const std::string& name, std::string& error);
  // The settings of a snapshot loaded into the pages and written with write all; false with
  // the reason when the snapshot cannot be loaded.
  bool WriteSnapshot(std::int64_t snapshot, std::string& error);

 private:
  void Connected();
  void AllComplete(bool write);
  void AttachArchive();

  TShell& shell_;
  std::string bookPath_;
  std::unique_ptr<TSiteBook> book_;
  std::string bookError_;
  std::optional<TSite> current_;
  std::optional<TSite> connecting_;
  // Every archive handed to the history; one stays alive while a request may still use it.
  std::vector<std::unique_ptr<TSiteArchive>> archives_;
  std::function<void()> previousOnConnected_;
};

}  // namespace zorvan
