/* Resource and control ids of ranksend. Plain macros, because the resource compiler reads
   this file as well as the C++ code. */
#pragma once

#define IDD_RANKING 101       /* the dialog template */
#define IDI_RANKSEND 102      /* the program's icon group */
#define IDC_NAME 1000         /* edit box: the player's name */
#define IDC_COMMENT 1001      /* edit box: the comment */
#define IDC_SHOW_RANKING 1002 /* button: open the ranking page */
