#pragma once
// The adapters through which the application answers the layers below it,
// owned together: made and registered with the application, taken back
// when it goes. The properties document's services exist only while that
// document is open.

#include <memory>

class CPresetLists;
class CPropsDoc;
class CPropsLabels;
class CPropsPropertyNames;
class CQuoteApp;
class CQuoteAutoProps;
class CQuoteDocServices;
class CQuoteOfficeApp;
class CQuoteSharedServices;
class CRegistryPluginSource;
class CTodoDialogs;

class CQuoteAppServices {
 public:
  // Registers the application's services with their layers.
  explicit CQuoteAppServices(CQuoteApp& app);
  ~CQuoteAppServices();
  CQuoteAppServices(const CQuoteAppServices&) = delete;
  CQuoteAppServices& operator=(const CQuoteAppServices&) = delete;

  // Takes back every service still registered as ours.
  void Remove();
  // The office's labels, property names and preset lists over `doc`
  // (not owned), and the label menu rebuilt.
  void PropsDocOpened(CPropsDoc* doc);
  void PropsDocClosing();

 private:
  std::unique_ptr<CQuoteOfficeApp> officeApp;
  std::unique_ptr<CQuoteDocServices> docServices;
  std::unique_ptr<CQuoteSharedServices> sharedServices;
  std::unique_ptr<CQuoteAutoProps> autoProps;
  std::unique_ptr<CRegistryPluginSource> pluginSource;
  std::unique_ptr<CTodoDialogs> todoDialogs;
  std::unique_ptr<CPropsLabels> officeLabels;
  std::unique_ptr<CPropsPropertyNames> propertyNames;
  std::unique_ptr<CPresetLists> presetLists;
};
