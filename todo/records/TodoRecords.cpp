#include "todo/records/TodoRecords.h"

#include "store/objects/ListFactories.h"
#include "todo/records/CBanner.h"
#include "todo/records/CTodo.h"
#include "todo/records/TodoService.h"

// The header record is read by the document itself, under its fixed id; the
// lists' factories are listed here so that the stored formats' table can be
// held against them.
void RegisterTodoRecords() {
  RegisterListFactory("CTodoDoc_todoList", MakeTodoRecord);
  RegisterListFactory("CTodoDoc_bannerList", MakeBannerRecord);
  RegisterListFactory("CTodo_hotLinks", MakeTodoHotLink);
}

namespace {
CTodoService* gTodoService = nullptr;
}  // namespace

CTodoService* TodoService() { return gTodoService; }
void SetTodoService(CTodoService* service) { gTodoService = service; }
