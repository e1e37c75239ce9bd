#pragma once

/* itumml.trg: the generic target driver for exchanges that follow the ITU-T
 * MML conventions (prompt "<", commands ended by ";", printouts opened by a
 * header line of exchange name, date and time). It offers one target type,
 * index 0, "ITU-T MML exchange".
 *
 * Its settings live in the channel property ITUMMLPROP_SETTINGS, index 0: a
 * text (NUL-terminated), one setting per line, "NAME VALUE" with exactly one
 * blank or tab between them; the value is taken as written after it and may
 * use the escapes \\ \t \r \n \s (a blank) \xHH. Lines starting with "#" are
 * comments. A setting the text does not name keeps its default; a list named
 * at least once is replaced as a whole by the values given (a name without a
 * value leaves it empty). Lines the driver cannot use are skipped.
 *
 *   list settings (strings libmml matches; default in brackets)
 *     prompt       list 1, normal prompts                    ["<"]
 *     subprompt    list 2, sub-command prompts               ["-- MORE --"]
 *     release      list 3, release lines                     ["CONNECTION RELEASED"]
 *     error        list 4, error lines                       ["NOT ACCEPTED"]
 *     start        list 5, printout start lines              ["START"]
 *     end          list 6, printout end lines                ["END"]
 *     busy         list 7, busy lines                        ["FUNCTION BUSY"]
 *     followup     list 8, follow-up commands                [";"]
 *     endcommand   list 9, the end command                   ["END;"]
 *     closed       list 11, connection-end lines             ["CONNECTION CLOSED"]
 *   line classes (patterns matched against the line without surrounding
 *   blanks: # a digit, ? any character, * any run, \ quotes the next one)
 *     header       class 1  ["?*  ####-##-##  ##:##:##*"]
 *     ordered      class 2  ["ORDERED"]
 *     executed     class 3  ["EXECUTED"]
 *     continued    class 5  ["CONTINUED"]
 *     quiet        class 6, lines that open no printout
 *                           ["CONNECTION RELEASED", "LOGIN INCORRECT"]
 *   fault          fault-code prefixes: "FAULT CODE 12" carries code 12
 *                  (a blank, "=" or ":" before the number)  ["FAULT CODE"]
 *   control characters: a number 0-255, or off
 *     ctrl-send     ends every command                       [13]
 *     ctrl-connect  sent to ask for a prompt                 [13]
 *     ctrl-release  a release, sent and recognised           [off]
 *     ctrl-break    sent to interrupt a printout             [3]
 *   release-command  text sent, ended by ctrl-send, to release  ["END;"]
 *                    (a bare name: none)
 *
 * Example: an exchange with the prompt "MML>" and its own header line:
 *   prompt MML>
 *   header *  ####-##-##  ##:##:##*
 *   header ??????  #### ## ##*
 *
 * Connect writes the connect texts it is given (each ended by the send
 * character), else the connect character, and sets the connection state to
 * trying (5); the prompt that answers makes libmml set it to connected.
 * Release writes the release character and the release command, whichever
 * are set. Break writes the break character. The property page's changes
 * are stored in the property when it ends the driver with TRG_Done(handle, 1);
 * only settings that differ from the defaults are written. */

#include "norvel.h"

#define ITUMML_FILE "itumml.trg"

/* {1B48E8C6-6E7C-4710-B1EE-144374AB3D76} */
static const NCGUID ITUMMLPROP_SETTINGS
    = {0x1B48E8C6, 0x6E7C, 0x4710, {0xB1, 0xEE, 0x14, 0x43, 0x74, 0xAB, 0x3D, 0x76}};
