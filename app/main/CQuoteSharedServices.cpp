/*
 * Passes both questions straight to the application and keeps no answer.
 */
#include "app/main/CQuoteSharedServices.h"

#include "app/main/CQuoteApp.h"

bool CQuoteSharedServices::HasToDoDocument() { return app.GetTodoDoc() != nullptr; }

bool CQuoteSharedServices::Quitting() { return app.IsQuitting(); }
