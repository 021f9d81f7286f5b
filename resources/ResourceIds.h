/* Resource numbers shared by Parqueta.rc and the code that loads them. */
#pragma once

#define PARQUETA_ICON_ID 1
#define PARQUETA_ABOUT_SAMPLE_ID 100
