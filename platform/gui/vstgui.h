// Everything an editor uses from the skinned-GUI layer.
#pragma once

#include "bitmap.h"
#include "control.h"
#include "file_selector.h"
#include "frame.h"
#include "gui_editor.h"
#include "gui_geometry.h"
#include "option_menu.h"
#include "resource_table.h"
#include "text_label.h"
#include "view_container.h"
