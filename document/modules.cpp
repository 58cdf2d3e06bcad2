/*
 * Hands one table of modules to the platform's start and reset routines. Only the binding has a
 * start step; the others have null there and just a reset that puts their state back.
 */
#include "document/modules.h"

#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "platform/modules.h"

namespace document {
namespace {

constexpr platform::Module DocumentModules[] = {
    {"binding", BindLoadedDocument, ResetBinding},
    {"line access", nullptr, ResetLineAccess},
    {"display state", nullptr, ResetDisplayState},
    {"view state", nullptr, ResetViewState},
    {"line renderer", nullptr, ResetRendererState},
};

}  // namespace

void StartModules() { platform::StartModules(DocumentModules); }
void ResetModules() { platform::ResetModules(DocumentModules); }

}  // namespace document
